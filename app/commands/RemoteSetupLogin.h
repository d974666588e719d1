#pragma once

#include "app/commands/RemoteLoginParam.h"

#include <QPointer>

#include <thread>

class CTermServer;
class IMainWindowServices;
class QObject;

// The login that precedes a server's remote settings, on a thread of its
// own: it resolves a name-server address, logs in and reads the device
// information, then posts WM_REMOTE_LOGIN_RESULT (result, the block) to the
// main window. One login at a time; the result handler joins the thread.
// GUI thread, except Run.
class CRemoteSetupLogin {
public:
    static constexpr unsigned kLoginRefusedText = 185; // "用户名或密码错误,或者不是管理员!"
    static constexpr unsigned kConnectFailedText = 110; // "连接服务器失败!"

    explicit CRemoteSetupLogin(QObject* mainWindow) : m_mainWindow(mainWindow) {}
    // Waits for a login still running (its calls end by themselves).
    ~CRemoteSetupLogin();
    CRemoteSetupLogin(const CRemoteSetupLogin&) = delete;
    CRemoteSetupLogin& operator=(const CRemoteSetupLogin&) = delete;

    bool IsRunning() const { return m_thread.joinable(); }
    // Starts the login for the server; false, and nothing done, while one
    // runs.
    bool Start(const CTermServer& server);
    // WM_REMOTE_LOGIN_RESULT: joins the thread, then shows the remote
    // settings (0), text 185 (a refused login) or text 110.
    void OnResult(int result, IMainWindowServices& window);

    const REMOTE_LOGIN_PARAM& Param() const { return m_param; }

private:
    static void Run(REMOTE_LOGIN_PARAM* block, QPointer<QObject> receiver);

    QPointer<QObject> m_mainWindow;
    REMOTE_LOGIN_PARAM m_param;
    std::thread m_thread;
};
