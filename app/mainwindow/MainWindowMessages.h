#pragma once

#include "common/Clock.h"

#include <cstdint>

class CChannelWorker;
class CDeviceTreeView;
class CDiskAlarmState;
class CMessageEvent;
class CRecordRestartList;
class CRemoteSetupLogin;
class CVexoLoopGroup;
class IMainWindowServices;

// The main window's handlers of the window messages of the shell: link
// events and link icons, disk reports, alarm-box inputs, alarm pop-ups,
// remote setup, head counts, stream restarts (a running recording is put
// on the restart list first), the TV-wall pane's PTZ flag, the SMS
// sender's status and the relay port's write errors. The main window
// forwards every message to OnMessage and handles what it returns false
// for (login, exit, keyboard and e-map messages belong to other parts). Every handler
// runs on the GUI thread; one that gets a channel checks that the process
// tree still holds it before touching it, one that gets a server or a
// record checks it is not null; a pop-up record the pop-up cannot take is
// freed here.
class CMainWindowMessages {
public:
    static constexpr unsigned kNoRightText = 319;      // "没有权限"
    static constexpr int kRemoteSetupRight = 2;        // "服务器远程设置"

    CMainWindowMessages(IMainWindowServices& window, CDeviceTreeView& tree, CChannelWorker& worker,
                        CRemoteSetupLogin& login, CDiskAlarmState& disk, CRecordRestartList& restarts)
        : m_window(window), m_tree(tree), m_worker(worker), m_login(login), m_disk(disk), m_restarts(restarts) {}

    // True when the message was one of these and has been handled.
    bool OnMessage(CMessageEvent& message);

    // WM_SERVER_REMOTE_SETUP: the remote settings login of the server, with
    // the remote-setup right; device management calls it directly.
    void OnServerRemoteSetup(intptr_t server);
    // A patrol group's full page shows text 1100.
    void WatchPatrolPages(CVexoLoopGroup& loops);

private:
    void OnChannelLinkEvent(intptr_t channel, int result);
    void OnChannelLinkIcon(intptr_t channel, int result);
    void OnAlarmBoxInput(intptr_t channel, int input);
    void OnAlarmPopup(CMessageEvent& message);
    void OnHeadCount(intptr_t channel);
    void OnRestartServerStreams(intptr_t server);
    void OnDecoderPaneSelect(int ptzAuto);

    IMainWindowServices& m_window;
    CDeviceTreeView& m_tree;
    CChannelWorker& m_worker;
    CRemoteSetupLogin& m_login;
    CDiskAlarmState& m_disk;
    CRecordRestartList& m_restarts;
};
