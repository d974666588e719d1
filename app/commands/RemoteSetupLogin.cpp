/*
 * Runs a server login on a worker thread and hands the outcome back to the GUI thread as a posted
 * message. Start fills m_param and launches Run, which works on that same block and posts one
 * result on each path; OnResult then joins and reads the block. No lock guards m_param: the thread
 * start and the join are what order the accesses.
 */
#include "app/commands/RemoteSetupLogin.h"

#include "app/mainwindow/IMainWindowServices.h"
#include "app/mainwindow/ZandrelMessages.h"
#include "common/TextCodec.h"
#include "model/TermServer.h"
#include "platform/ravelink/Ravelink.h"

#include <QByteArray>

#include <cstring>

CRemoteSetupLogin::~CRemoteSetupLogin() {
    if (m_thread.joinable())
        m_thread.join();
}

bool CRemoteSetupLogin::Start(const CTermServer& server) {
    // The thread stays joinable after Run has returned, so a new login is refused until OnResult
    // has joined the old one.
    if (IsRunning())
        return false;
    // Clearing the whole block keeps an earlier login's device information and resolved address
    // out of this one.
    m_param = {};
    TextCodec::EncodeFixed(server.m_strName, m_param.name, sizeof m_param.name);
    TextCodec::EncodeFixed(server.m_strAddress, m_param.address, sizeof m_param.address);
    TextCodec::EncodeFixed(server.m_strUser, m_param.user, sizeof m_param.user);
    TextCodec::EncodeFixed(server.m_strPassword, m_param.password, sizeof m_param.password);
    m_param.port = server.m_wPort;
    m_param.byDomain = server.m_bDomain ? 1 : 0;
    m_param.server = &server;
    m_thread = std::thread(&CRemoteSetupLogin::Run, &m_param, m_mainWindow);
    return true;
}

void CRemoteSetupLogin::Run(REMOTE_LOGIN_PARAM* block, QPointer<QObject> receiver) {
    const auto post = [&](int result) {
        PostMessage(receiver.data(), WM_REMOTE_LOGIN_RESULT, result, reinterpret_cast<intptr_t>(block));
    };
    if (block->byDomain) {
        char resolved[RAVEL_ADDRESS_SIZE] = {};
        int port = 0;
        const int resolvedResult = RAVEL_ClientResolveDomain(block->address, block->port, block->name, resolved, &port);
        if (resolvedResult != 0) {
            post(resolvedResult);
            return;
        }
        std::memset(block->address, 0, sizeof block->address);
        // At most 39 characters are copied into the 40-byte field, and the memset before it
        // supplies the terminator.
        std::memcpy(block->address, resolved, std::min(std::strlen(resolved), sizeof block->address - 1));
        block->port = static_cast<uint16_t>(port);
    }
    const int result = RAVEL_ClientConnectServer(block->name, block->address, block->user, block->password, block->port);
    // The information call's own result is not looked at; the posted result is that of the login
    // alone.
    if (result == 0)
        RAVEL_ClientGetServerInfo(block->name, block->address, &block->info[0], &block->info[1], &block->info[2],
                                  block->port);
    post(result);
}

void CRemoteSetupLogin::OnResult(int result, IMainWindowServices& window) {
    // The join must come before m_param is read, and it also makes IsRunning false so that Start
    // works again.
    if (m_thread.joinable())
        m_thread.join();
    if (result == 0)
        window.ShowRemoteSetup(QByteArray(m_param.name), QByteArray(m_param.address), m_param.port,
                               QByteArray(m_param.user), QByteArray(m_param.password));
    else
        window.ShowLangMessage(result == RAVEL_ERR_LOGIN ? kLoginRefusedText : kConnectFailedText);
}
