/*
 * Makes the live objects behind the device tree and serves as their host, so what they report
 * comes back here and goes on to the tree view, a cell or the main window. Events that may arise
 * on other threads are posted to the window instead of handled in place. The alarm side has to be
 * set before channels are created, and the shared player released after the streams have stopped.
 */
#include "app/LiveObjects.h"

#include "alarms/ServerControl.h"
#include "app/AlarmLinkHost.h"
#include "app/DeviceTreeView.h"
#include "app/LinkedChannel.h"
#include "app/ZandrelMessages.h"
#include "common/LangMessageBox.h"
#include "common/MessageEvent.h"
#include "model/ServerParamQuery.h"
#include "model/TermCamera.h"
#include "storage/DiskAdmin.h"
#include "video/ICellView.h"
#include "video/TemperatureLink.h"
#include "video/VLCMediaPlayer.h"
#include "video/VideoChannel.h"
#include "video/VideoStream.h"

#include <QThread>

CLiveObjects::CLiveObjects(QObject& mainWindow, FlowDb flowDb) : m_window(mainWindow), m_flowDb(std::move(flowDb)) {}

CLiveObjects::~CLiveObjects() {
    ReleasePlayer();
}

void CLiveObjects::SetAlarmSide(CAlarmState& alarm, IAlarmScreen& mainScreen) {
    // A second call destroys the previous host, to which channels created earlier were given a
    // pointer.
    m_linkHost = std::make_unique<CAlarmLinkHost>(alarm, mainScreen);
}

void CLiveObjects::ReleasePlayer() {
    // Release runs before the object is destroyed. With the pointer cleared, a repeated call, such
    // as the destructor's, does nothing.
    if (m_player)
        m_player->Release();
    m_player.reset();
}

std::unique_ptr<IVideoChannel> CLiveObjects::CreateChannel(CTermCamera& camera) {
    // The link host is null until SetAlarmSide has run, and such a channel is built without alarm
    // linkage for good.
    auto channel = std::make_unique<CLinkedChannel>(*this, camera, CDiskAdmin::Instance(), m_linkHost.get());
    // Without a database callback the channel gets a null statistics database.
    channel->TemperatureLink().SetStatisticsDb(m_flowDb ? m_flowDb() : nullptr);
    channel->OpenPtzProtocol();
    return channel;
}

std::unique_ptr<IVideoStream> CLiveObjects::CreateStream(CTermCamera& camera) {
    return std::make_unique<CVideoStream>(*this, CDiskAdmin::Instance(), &camera);
}

std::unique_ptr<IServerControl> CLiveObjects::StartBoxControl(CTermServer& server) {
    auto control = std::make_unique<CServerControl>(server, *this);
    control->Start(true);
    return control;
}

void CLiveObjects::StartParamQuery(CTermServer& server) {
    CServerParamQuery::StartParamQuery(server);
}

// Another thread (a camera SDK's) posts the message: no widget is made off
// the GUI thread, and the thread does not wait for the operator.
void CLiveObjects::ShowLangMessage(unsigned textId) {
    if (QThread::currentThread() == m_window.thread())
        LangMessageBox(textId);
    else
        PostMessage(&m_window, WM_LANG_MESSAGE, static_cast<intptr_t>(textId));
}

TuvikVLCMediaPlayer::VLCMediaPlayer* CLiveObjects::StreamPlayer() {
    // Made on first use, so a program without URL streams does not load the player. The streams
    // share this one object and do not own it.
    if (!m_player)
        m_player = std::make_unique<TuvikVLCMediaPlayer::VLCMediaPlayer>(
            TuvikVLCMediaPlayer::VLCMediaPlayer::DefaultLibraryPath());
    return m_player.get();
}

void CLiveObjects::SetTreeItemOnline(const CTermCamera* camera, bool online) {
    if (m_tree && camera)
        m_tree->SetStreamOnline(camera->m_pStream.get(), online);
}

void CLiveObjects::OnAlarmBoxInput(IVideoChannel* channel, int input) {
    // The cast to CVideoChannel comes first because the interface part may lie at another address
    // within the object. The receiver must turn the number back into a CVideoChannel pointer, not
    // an IVideoChannel one.
    PostMessage(&m_window, WM_ALARMBOX_INPUT, reinterpret_cast<intptr_t>(static_cast<CVideoChannel*>(channel)), input);
}

void CLiveObjects::ShowCellMessage(ICellView* cell, const QString& text) {
    if (cell)
        cell->ShowCellMessage(text);
}
