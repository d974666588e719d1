/*
 * Creates the channels, streams and box controllers of the device tree and routes what they report
 * to the alarm state, the senders, the PTZ panel, the tree and the main window. These
 * collaborators are handed in by setters, and many callbacks quietly do nothing while theirs is
 * absent. SetAlarmSide comes first, because it makes the link host that other setters and
 * CreateChannel use. Work for the GUI thread is queued or posted to the main window.
 */
#include "app/mainwindow/LiveObjects.h"

#include "alarms/ServerControl.h"
#include "app/services/AlarmLinkHost.h"
#include "app/services/AlarmSenders.h"
#include "app/services/AlarmState.h"
#include "app/services/DiskAlarmState.h"
#include "app/startup/ZandrelApp.h"
#include "app/tree/DeviceTreeView.h"
#include "app/tree/LinkedChannel.h"
#include "app/mainwindow/ZandrelMessages.h"
#include "controls/LangMessageBox.h"
#include "common/Clock.h"
#include "common/MessageEvent.h"
#include "config/DlgCamSetup.h"
#include "config/DlgLinkInfo.h"
#include "config/LinkagePort.h"
#include "emap_ptz/DlgPTZCtrl.h"
#include "model/RecGroup.h"
#include "model/ServerParamQuery.h"
#include "model/SysParam.h"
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
    // Releases the player explicitly before the members are destroyed.
    ReleasePlayer();
}

namespace {
// Index into ALARMSOUND of the sound that StartPictureTempSound raises.
constexpr int kPictureTempSound = 5;
} // namespace

void CLiveObjects::SetAlarmSide(CAlarmState& alarm, IAlarmScreen& mainScreen) {
    m_alarm = &alarm;
    // CreateChannel gives this object's raw pointer to each new channel, so it has to exist before
    // the channels are made and outlive their use of it.
    m_linkHost = std::make_unique<CAlarmLinkHost>(alarm, mainScreen, m_ptz);
}

void CLiveObjects::SetEMap(IEMapMarks& marks, CAlarmLinkHost::EMAP_SIDE side) {
    // The marks are kept even without a link host, but the side is then dropped. Channels receive
    // the marks when they are created, so this call belongs before the tree is built.
    m_emapMarks = &marks;
    if (m_linkHost)
        m_linkHost->SetEMapSide(std::move(side));
}

void CLiveObjects::SetTvWall(const CTvWallHost* wall) {
    if (m_linkHost)
        m_linkHost->SetTvWall(wall);
}

void CLiveObjects::SetAssistantSide(std::function<std::vector<IAlarmScreen*>()> screens,
                                    std::function<bool()> talkWithDevice) {
    // Needs an earlier SetAlarmSide: unlike the two setters above, this one uses the link host
    // without testing it.
    m_linkHost->SetAssistScreens(std::move(screens));
    m_talkWithDevice = std::move(talkWithDevice);
}

void CLiveObjects::SetAlarmServices(CAlarmSenders& senders, CDiskAlarmState& diskAlarm) {
    m_senders = &senders;
    m_diskAlarm = &diskAlarm;
}

QString CLiveObjects::TakeRestartEntry(const QString& prefix) {
    return m_restartList.Take(prefix);
}

void CLiveObjects::PostMail(std::unique_ptr<ALARM_MAIL_ITEM> item) {
    // Without senders the item is freed on return and no mail is sent.
    if (m_senders)
        m_senders->PostMail(std::move(item));
}

int CLiveObjects::AlarmOutputPort() {
    // The global port wins when it is not zero; otherwise the linkage port's handle is used. It is
    // read once, so the value tested is the value returned.
    const int port = g_hAlarmOutPort;
    return port ? port : CLinkagePort::Instance().PortHandle();
}

bool CLiveObjects::PhoneAlarmOn() {
    return m_senders && m_senders->PhoneAlarmOn();
}

bool CLiveObjects::GetSmsUser(int id, SMS_PHONE_USER* user) {
    return m_senders && m_senders->GetSmsUser(id, user);
}

void CLiveObjects::AddSmsMessage(const QString& text, const QString& phone) {
    if (m_senders)
        m_senders->AddSmsMessage(text, phone);
}

// The alarm state belongs to the GUI thread.
void CLiveObjects::StartPictureTempSound() {
    // Queued even when called on the GUI thread, so the caller returns before the alarm is raised.
    // With the window as context, the call runs on its thread and is discarded if the window is
    // destroyed first.
    QMetaObject::invokeMethod(
        &m_window,
        [this] {
            // Tested when the queued call runs, not when it is posted, since either pointer may
            // change in between. The tick keeps the low 32 bits of the clock and so wraps about
            // every 49.7 days.
            if (m_alarm && g_pSysParam)
                m_alarm->RaiseAlarm(g_pSysParam->ALARMSOUND[kPictureTempSound].Get(),
                                    static_cast<uint32_t>(DefaultClock().MonotonicMs()));
        },
        Qt::QueuedConnection);
}

void CLiveObjects::DiskAlarmAtRecordStart(bool recordingAllowed) {
    // The flag is captured by value, so the handler sees the state at the time of the call, even
    // if the disk state has changed since.
    QMetaObject::invokeMethod(
        &m_window,
        [this, recordingAllowed] {
            if (m_diskAlarm)
                m_diskAlarm->OnRecordStart(recordingAllowed);
        },
        Qt::QueuedConnection);
}

// Unlike DiskAlarmAtRecordStart, this asks the disk admin now and calls the alarm state directly,
// so it belongs on the GUI thread.
void CLiveObjects::CheckDiskAlarm() {
    if (m_diskAlarm)
        m_diskAlarm->OnRecordStart(CDiskAdmin::Instance().IsRecordingAllowed());
}

QString CLiveObjects::CreateBmpFile(const QString& serverName, const QString& deviceText, int channel) {
    QString path;
    // The path counts only if the call succeeds; a failure gives a null string, which callers can
    // test with isEmpty.
    return CDiskAdmin::Instance().CreateBmpFile(serverName, deviceText, channel, path) ? path : QString();
}

void CLiveObjects::ShowRecordIcon(ICellView* cell, int reasons) {
    if (cell)
        cell->ShowRecordIcon(reasons != 0);
}

// May be called repeatedly: after the reset there is nothing left to release, and the next
// StreamPlayer call makes a new player. Pointers handed out earlier are invalid from here on.
void CLiveObjects::ReleasePlayer() {
    if (m_player)
        m_player->Release();
    m_player.reset();
}

std::unique_ptr<IVideoChannel> CLiveObjects::CreateChannel(CTermCamera& camera) {
    auto channel = std::make_unique<CLinkedChannel>(*this, camera, CDiskAdmin::Instance(), m_linkHost.get());
    // The database is asked for at each channel's creation; without a provider the channel gets
    // null.
    channel->TemperatureLink().SetStatisticsDb(m_flowDb ? m_flowDb() : nullptr);
    channel->SetEMapMarks(m_emapMarks);
    // The marks go both to the channel and to its linkage, which can be absent.
    if (channel->Linkage())
        channel->Linkage()->SetEMapMarks(m_emapMarks);
    channel->OpenPtzProtocol();
    return channel;
}

std::unique_ptr<IVideoStream> CLiveObjects::CreateStream(CTermCamera& camera) {
    return std::make_unique<CVideoStream>(*this, CDiskAdmin::Instance(), &camera);
}

std::unique_ptr<IServerControl> CLiveObjects::StartBoxControl(CTermServer& server) {
    // The controller gets this object as its host, so this object must outlive it. It is already
    // started when the caller takes ownership.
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

void CLiveObjects::ShowCameraSetup(CTermCamera* camera) {
    // A null camera is rejected before the tree is searched, and a camera no longer in the tree
    // opens no sheet.
    if (!camera || !g_pRecGroup || !CRecGroup::IsCameraInTree(camera))
        return;
    // The sheet is modal and lives on the stack, so this call returns only after it closes. If the
    // main window is no widget, the cast gives null and the sheet has no parent.
    CDlgCamSetup sheet(*camera, *g_pRecGroup, qobject_cast<QWidget*>(&m_window));
    // The handler is stored in the sheet and goes with it. It passes an edited description on to
    // the PTZ panel, if there is one.
    sheet.m_descriptionChanged = [this](const QString& text) {
        if (m_ptz)
            m_ptz->SetCameraDesc(text);
    };
    sheet.exec();
}

// The player is made at the first request and then shared by all callers; ownership stays here.
TuvikVLCMediaPlayer::VLCMediaPlayer* CLiveObjects::StreamPlayer() {
    if (!m_player)
        m_player = std::make_unique<TuvikVLCMediaPlayer::VLCMediaPlayer>(
            TuvikVLCMediaPlayer::VLCMediaPlayer::DefaultLibraryPath());
    return m_player.get();
}

void CLiveObjects::SetTreeItemOnline(const CTermCamera* camera, bool online) {
    // The tree finds the item by the camera's stream object, not by the camera itself.
    if (m_tree && camera)
        m_tree->SetStreamOnline(camera->m_pStream.get(), online);
}

void CLiveObjects::OnAlarmBoxInput(IVideoChannel* channel, int input) {
    // The pointer is converted to CVideoChannel before it becomes an integer, because a base
    // pointer may hold a different address. The receiver must cast back to exactly that type, and
    // the channel must really be one.
    PostMessage(&m_window, WM_ALARMBOX_INPUT, reinterpret_cast<intptr_t>(static_cast<CVideoChannel*>(channel)), input);
}

void CLiveObjects::ShowCellMessage(ICellView* cell, const QString& text) {
    if (cell)
        cell->ShowCellMessage(text);
}

void CLiveObjects::SetLocalRelayState(int state, int output, bool show) {
    if (m_ptz)
        m_ptz->SetLocalRelayState(state, static_cast<unsigned>(output), show);
}

// Both arguments are ignored: the panel works out the key's state itself, whichever camera
// reported the change.
void CLiveObjects::SetCruiseKey(const CTermCamera*, bool) {
    if (m_ptz)
        m_ptz->RefreshCruiseKey();
}

void CLiveObjects::AppendLinkInfo(const QString& text) {
    // The text is dropped while the dialog does not exist.
    if (g_pDlgLinkInfo)
        g_pDlgLinkInfo->AppendInfo(text);
}
