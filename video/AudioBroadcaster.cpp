/*
 * Keeps one library link per server and feeds captured audio to them. ConnectGroup sets the active
 * group, opens its links and starts a thread that calls ReconnectGroup every period to fill in
 * missing ones; OnAudioData hands blocks to Send. LinkStatusCallback reports a lost link by
 * message, and once CloseLostLink has dropped the record a later pass can link the server again.
 * Stop and CloseAll join the thread before they close the links, so that no pass opens one behind
 * them.
 */
#include "video/AudioBroadcaster.h"

#include "common/MessageEvent.h"
#include "common/TextCodec.h"
#include "model/RecGroup.h"
#include "model/TermServer.h"
#include "model/VexoAudioBroadcast.h"
#include "platform/ravelink/Ravelink.h"

#include <algorithm>
#include <optional>

namespace {

// Mode switches around link operations.
struct ModeSwitch {
    int code;
    int value;
};
constexpr ModeSwitch kOpenGroup{10, 1};
constexpr ModeSwitch kOpenLinks{3, 1};
constexpr ModeSwitch kCloseAll{2, 1};
constexpr ModeSwitch kCloseLost{0, 0};
constexpr ModeSwitch kDone{6, 1};

void Switch(ModeSwitch mode) {
    RAVEL_ClientSetOption(mode.code, mode.value);
}

QByteArray SdkText(const QString& text) {
    // Encoded before the cut, because the limit counts encoded bytes and not characters.
    return TextCodec::CutToBytes(TextCodec::Encode(text), CAudioBroadcaster::kTextBytes);
}

} // namespace

CAudioBroadcaster::CAudioBroadcaster(QObject* owner, int reconnectMs) : m_owner(owner), m_reconnectMs(reconnectMs) {}

CAudioBroadcaster::~CAudioBroadcaster() {
    CloseAll();
}

AUDIOBROADCAST_GROUP* CAudioBroadcaster::GetActiveBroadcastGroup(const CVexoAudioBroadcast* model) {
    if (!model)
        return nullptr;
    for (const auto& group : model->m_arrGroups) {
        if (group->m_bActive)
            return group.get();
    }
    return nullptr;
}

CAudioBroadcaster::SERVER_LOGIN CAudioBroadcaster::LoginOf(const CTermServer& server) {
    return SERVER_LOGIN{SdkText(server.m_strAddress), SdkText(server.m_strName), SdkText(server.m_strUser),
                        SdkText(server.m_strPassword), server.m_wPort, server.m_bDomain != 0};
}

bool CAudioBroadcaster::ConnectServer(CTermServer* server) {
    return server && Connect(server, LoginOf(*server));
}

bool CAudioBroadcaster::Connect(CTermServer* server, SERVER_LOGIN login) {
    // An early check that saves the network calls; the one made under the lock further down
    // decides.
    if (HasLink(server))
        return false;
    if (login.domain) {
        char resolved[RAVEL_ADDRESS_SIZE] = {};
        int resolvedPort = 0;
        if (RAVEL_ClientResolveDomain(login.address.constData(), login.port, login.name.constData(), resolved,
                                      &resolvedPort) != 0)
            return false;
        login.address = QByteArray(resolved);
        login.port = resolvedPort;
    }
    // The library gets this record's address as callback data. On the heap it keeps that address
    // when m_links grows or shifts its elements.
    auto link = std::make_unique<AUDIO_BROADCAST_LINK>();
    link->server = server;
    link->owner = m_owner;
    if (RAVEL_ClientStartBroadcast(login.address.constData(), login.user.constData(), login.password.constData(), 3,
                                   &link->handle, uint16_t(login.port), login.name.constData(), &LinkStatusCallback,
                                   link.get()) != 0)
        return false;
    // No lock is held while connecting, so the owner's thread and the pass can both arrive here
    // for one server. The first to add its record wins.
    std::unique_lock lock(m_linkMutex);
    const bool raced = std::any_of(m_links.begin(), m_links.end(), [server](const auto& l) { return l->server == server; });
    if (raced) {
        // Linked meanwhile by the other thread: this second link goes.
        lock.unlock();
        RAVEL_ClientStopBroadcast(link->handle);
        return false;
    }
    m_links.push_back(std::move(link));
    return true;
}

std::vector<bool> CAudioBroadcaster::ConnectGroup(AUDIOBROADCAST_GROUP* group, const std::vector<CTermServer*>& servers) {
    {
        std::lock_guard lock(m_groupMutex);
        m_pActive = group;
    }
    group->m_bActive = true;
    std::vector<bool> connected;
    Switch(kOpenGroup);
    // One entry per server in the given order; it is false for a null server and for one that is
    // already linked.
    for (CTermServer* server : servers)
        connected.push_back(ConnectServer(server));
    Switch(kDone);
    StartReconnects();
    return connected;
}

bool CAudioBroadcaster::ConnectAdded(CTermServer* server) {
    Switch(kOpenLinks);
    const bool connected = ConnectServer(server);
    Switch(kDone);
    return connected;
}

bool CAudioBroadcaster::ReconnectGroup(std::stop_token stop) {
    std::vector<CTermServer*> servers;
    const AUDIOBROADCAST_GROUP* active = nullptr;
    {
        std::lock_guard lock(m_groupMutex);
        if (!m_pActive || stop.stop_requested())
            return false;
        active = m_pActive;
        // Copied, so that the group mutex is free again while the pass connects.
        servers = m_pActive->m_arrServers;
    }
    // Only the counts are compared: 5 servers with 5 links end the pass before any mode switch.
    if (int(servers.size()) == LinkCount())
        return false;
    bool any = false;
    Switch(kOpenLinks);
    for (CTermServer* server : servers) {
        if (stop.stop_requested())
            break;
        std::optional<SERVER_LOGIN> login;
        {
            // The server may have left the tree since its pointer was copied, so membership is
            // checked before LoginOf reads it, both under one lock. The login is a copy that stays
            // usable after the lock is gone.
            std::lock_guard tree(CRecGroup::TreeLock());
            if (CRecGroup::IsServerInTree(server))
                login = LoginOf(*server);
        }
        // Connect stands left of the "or" so that it runs for each server; the other way round,
        // the first success would skip the rest.
        if (login)
            any = Connect(server, std::move(*login)) || any;
    }
    Switch(kDone);
    // Just the addresses are compared; the group is not read here, outside its mutex.
    if (any && active == m_pShown.load())
        PostMessage(m_owner, WM_BROADCAST_REFRESH);
    return any;
}

void CAudioBroadcaster::Send(const char* data, int bytes) {
    std::lock_guard lock(m_linkMutex);
    for (const auto& link : m_links) {
        if (link->handle != 0)
            RAVEL_ClientSendBroadcast(link->handle, data, bytes);
    }
}

void CAudioBroadcaster::OnAudioData(const char* data, int bytes, void* user) {
    static_cast<CAudioBroadcaster*>(user)->Send(data, bytes);
}

void CAudioBroadcaster::LinkStatusCallback(int status, int /*code*/, void* user) {
    const auto* link = static_cast<const AUDIO_BROADCAST_LINK*>(user);
    // Other status values are ignored. The message carries the server and not the record, which
    // may be gone by the time the message is handled.
    if (status == 0)
        PostMessage(link->owner, WM_BROADCAST_LINK_STATE, reinterpret_cast<intptr_t>(link->server));
}

// Takes the record out under the lock and hands its ownership to the caller, who can then call the
// library unlocked. Of two callers for one server, the second gets null.
std::unique_ptr<AUDIO_BROADCAST_LINK> CAudioBroadcaster::TakeLink(const CTermServer* server) {
    std::lock_guard lock(m_linkMutex);
    auto it = std::find_if(m_links.begin(), m_links.end(), [server](const auto& l) { return l->server == server; });
    if (it == m_links.end())
        return nullptr;
    std::unique_ptr<AUDIO_BROADCAST_LINK> link = std::move(*it);
    m_links.erase(it);
    return link;
}

bool CAudioBroadcaster::CloseLostLink(CTermServer* server) {
    std::unique_ptr<AUDIO_BROADCAST_LINK> link = TakeLink(server);
    if (!link)
        return false;
    Switch(kCloseLost);
    // The record lives until the function returns, so a status callback during the stop still
    // finds its data.
    RAVEL_ClientStopBroadcast(link->handle);
    Switch(kDone);
    return true;
}

void CAudioBroadcaster::CloseLink(CTermServer* server) {
    if (std::unique_ptr<AUDIO_BROADCAST_LINK> link = TakeLink(server))
        RAVEL_ClientStopBroadcast(link->handle);
}

void CAudioBroadcaster::Stop() {
    StopReconnects();
    Switch(kCloseAll);
    // Comes before CloseLinks, because the library's callbacks use the records that CloseLinks
    // frees.
    RAVEL_ClientStopAllBroadcasts();
    Switch(kDone);
    CloseLinks();
}

void CAudioBroadcaster::CloseAll() {
    StopReconnects();
    RAVEL_ClientStopAllBroadcasts();
    CloseLinks();
}

// The library has closed every link: the records go and no group is active.
void CAudioBroadcaster::CloseLinks() {
    {
        // Released before the group mutex is taken, so that this function does not hold both at
        // once.
        std::lock_guard lock(m_linkMutex);
        m_links.clear();
    }
    std::lock_guard lock(m_groupMutex);
    if (m_pActive)
        m_pActive->m_bActive = false;
    m_pActive = nullptr;
}

bool CAudioBroadcaster::HasLink(const CTermServer* server) const {
    std::lock_guard lock(m_linkMutex);
    return std::any_of(m_links.begin(), m_links.end(), [server](const auto& l) { return l->server == server; });
}

int CAudioBroadcaster::LinkCount() const {
    std::lock_guard lock(m_linkMutex);
    return int(m_links.size());
}

void CAudioBroadcaster::StartReconnects() {
    // Joinable means that a loop is already running, and it is kept: it reads the active group
    // anew on each pass.
    if (!m_timer.joinable())
        m_timer = std::jthread([this](std::stop_token stop) { ReconnectLoop(stop); });
}

// The caller must hold neither the group mutex nor the tree lock: the join waits for a pass that
// may need them, and both threads would hang.
void CAudioBroadcaster::StopReconnects() {
    if (!m_timer.joinable())
        return;
    m_timer.request_stop();
    m_timerWake.notify_all();
    m_timer.join(); // waits for a running pass
    m_timer = std::jthread();
}

void CAudioBroadcaster::ReconnectLoop(std::stop_token stop) {
    std::unique_lock lock(m_timerMutex);
    while (!stop.stop_requested()) {
        // The predicate is constantly false, so the wait returns false both after the period and
        // on a stop; the check below tells them apart. The first pass comes one full period after
        // the start.
        if (m_timerWake.wait_for(lock, stop, std::chrono::milliseconds(m_reconnectMs), [] { return false; }))
            break;
        if (stop.stop_requested())
            break;
        lock.unlock();
        ReconnectGroup(stop);
        lock.lock();
    }
}
