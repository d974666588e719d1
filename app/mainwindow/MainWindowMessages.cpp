/*
 * Handles the messages posted to the main window by channels, servers, the disk and login services
 * and the TV wall. OnMessage unpacks the two parameters, picks a handler by message number and
 * reports whether the message was known. A posted pointer may be older than the object it names,
 * so several handlers look it up in the device tree, or compare it with the selected cell's
 * channel, before using it. Results go to the window through its service interface, or to the
 * disk, login, worker, tree and restart helpers.
 */
#include "app/mainwindow/MainWindowMessages.h"

#include "app/tree/ChannelWorker.h"
#include "app/tree/DeviceTreeView.h"
#include "app/services/DiskAlarmState.h"
#include "app/mainwindow/IMainWindowServices.h"
#include "app/services/RecordRestartList.h"
#include "app/commands/RemoteSetupLogin.h"
#include "app/mainwindow/ZandrelMessages.h"
#include "common/GlobalHelpers.h"
#include "model/RecGroup.h"
#include "model/VexoLoopGroup.h"
#include "video/AlarmPopupMsg.h"
#include "video/VideoChannel.h"

namespace {

// The posted channel when the process tree still holds it, else null (the
// pointer is only compared until then).
CVideoChannel* ChannelInTree(intptr_t posted) {
    auto* channel = reinterpret_cast<CVideoChannel*>(posted);
    return channel && g_pRecGroup && g_pRecGroup->HasChannel(channel) ? channel : nullptr;
}

} // namespace

bool CMainWindowMessages::OnMessage(CMessageEvent& message) {
    const intptr_t w = message.WParam();
    const intptr_t l = message.LParam();
    switch (message.Message()) {
    case WM_CHANNEL_LINK_EVENT: OnChannelLinkEvent(w, static_cast<int>(l)); return true;
    case WM_CHANNEL_LINK_ICON: OnChannelLinkIcon(w, static_cast<int>(l)); return true;
    // An opening channel has no result yet; -1 stands in for one, and since it is not 0 the icon
    // shows offline until the link reports success.
    case WM_CHANNEL_OPENING: OnChannelLinkIcon(w, -1); return true;
    case WM_DISK_STATUS: m_disk.OnDiskStatus(static_cast<int>(w), static_cast<int>(l)); return true;
    case WM_REMOTE_LOGIN_RESULT: m_login.OnResult(static_cast<int>(w), m_window); return true;
    case WM_ALARMBOX_INPUT: OnAlarmBoxInput(w, static_cast<int>(l)); return true;
    case WM_DECODER_PANE_SELECT: OnDecoderPaneSelect(static_cast<int>(w)); return true;
    case WM_SERVER_REMOTE_SETUP: OnServerRemoteSetup(w); return true;
    case WM_ALARM_POPUP: OnAlarmPopup(message); return true;
    case WM_HEAD_COUNT: OnHeadCount(l); return true;
    case WM_RESTART_SERVER_STREAMS: OnRestartServerStreams(l); return true;
    case WM_SMS_STATUS: return true; // the sender's status needs no action
    case WM_LANG_MESSAGE: m_window.ShowLangMessage(static_cast<unsigned>(w)); return true;
    default: return false;
    }
}

void CMainWindowMessages::WatchPatrolPages(CVexoLoopGroup& loops) {
    // The callback captures this object, so it must outlive the loop group or the callback must be
    // replaced first.
    loops.m_onPageFull = [this] { m_window.ShowLangMessage(CVexoLoopGroup::kPageFullText); };
}

// A linked channel goes to the channel worker for its temperature link
// (the worker's queue always exists); every event then goes to the channel.
void CMainWindowMessages::OnChannelLinkEvent(intptr_t posted, int result) {
    CVideoChannel* channel = ChannelInTree(posted);
    if (!channel)
        return;
    if (result == 0)
        m_worker.PostLinked(channel);
    channel->OnLinkEvent(result);
}

void CMainWindowMessages::OnChannelLinkIcon(intptr_t posted, int result) {
    m_tree.SetChannelOnline(reinterpret_cast<CVideoChannel*>(posted), result == 0);
}

void CMainWindowMessages::OnAlarmBoxInput(intptr_t posted, int input) {
    if (CVideoChannel* channel = ChannelInTree(posted))
        channel->OnAlarmBoxInput(input);
}

void CMainWindowMessages::OnAlarmPopup(CMessageEvent& message) {
    // Takes ownership of the payload, so the record is freed on each path out unless the popup
    // keeps it.
    std::unique_ptr<ALARM_POPUP_MSG> record = message.TakePayload<ALARM_POPUP_MSG>();
    if (!record)
        return;
    // Copied out first, because the record may belong to the popup after the next call. From here
    // on the pointer is compared and not followed.
    const CVideoChannel* source = record->pChannel;
    if (!m_window.PassToAlarmPopup(record))
        return; // the record is freed with its captures here
    if (source && source == m_window.SelectedCellChannel() && m_window.ThumbnailsVisible())
        m_window.RefreshThumbnails();
}

void CMainWindowMessages::OnServerRemoteSetup(intptr_t posted) {
    const auto* server = reinterpret_cast<const CTermServer*>(posted);
    if (!server)
        return;
    // Checked before the login starts, so a user without the right gets a message and no
    // connection is attempted.
    if (!GetUserRight(kRemoteSetupRight)) {
        m_window.ShowLangMessage(kNoRightText);
        return;
    }
    m_login.Start(*server);
}

void CMainWindowMessages::OnHeadCount(intptr_t posted) {
    const auto* channel = reinterpret_cast<const CVideoChannel*>(posted);
    // Counts from channels other than the selected cell's are dropped, since the window shows one
    // total. The comparison also comes before the pointer is used.
    if (channel && channel == m_window.SelectedCellChannel())
        m_window.SetHeadTotal(m_window.HeadCountOf(channel));
}

// Posted by a channel of the process tree; a server the tree lost since is
// left alone.
void CMainWindowMessages::OnRestartServerStreams(intptr_t posted) {
    const auto* server = reinterpret_cast<const CTermServer*>(posted);
    // The tree lookup has to stay ahead of the m_nKind test, which is the first access through the
    // posted pointer.
    if (!server || !CRecGroup::IsServerInTree(server) || server->m_nKind != CTermServer::kVideoServer)
        return;
    for (const auto& camera : server->m_listCameras) {
        if (camera->m_bDisabled || !camera->m_pChannel)
            continue;
        const auto* channel = dynamic_cast<const CVideoChannel*>(camera->m_pChannel.get());
        // The reasons are read before the channel is closed, while its recording state is still
        // intact. A channel with no reasons, or of another type, gets no restart entry but is
        // still closed and reopened below.
        if (const int reasons = channel ? channel->RecordReasons() : 0)
            m_restarts.Add(server->m_strAddress, camera->m_nChannel, reasons);
        camera->m_pChannel->OpenChannel(false, false);
        camera->m_pChannel->OpenChannel(true, false);
    }
}

void CMainWindowMessages::OnDecoderPaneSelect(int ptzAuto) {
    // Set just on a change, so a repeated pane selection does not apply the same state again.
    if (m_window.PtzAutoState() != ptzAuto)
        m_window.SetPtzAutoState(ptzAuto);
}
