/*
 * Answers the calls of the main window's timers and message handlers by passing them on to the
 * controls and state objects in m_parts. Those are references and must outlive this object. The
 * side panels and the screening host come later through setters and may stay null: until they are
 * set, queries about them answer false and commands to them do nothing.
 */
#include "app/mainwindow/MainWindowServices.h"

#include "alarms/AlarmDispDlg.h"
#include "app/services/AlarmState.h"
#include "app/startup/ExitRecord.h"
#include "screening/HeadCounters.h"
#include "app/tree/LinkedChannel.h"
#include "app/mainwindow/SidePanels.h"
#include "screening/ScreeningHost.h"
#include "controls/LangMessageBox.h"
#include "common/TextCodec.h"
#include "controls/ColorStatic.h"
#include "controls/TzSerParamX.h"
#include "model/RecGroup.h"
#include "model/TermCamera.h"
#include "video/BackVideo.h"
#include "video/TemperatureLink.h"
#include "video/VideoChannel.h"
#include "video/VideoWnd.h"

#include <QDateTime>
#include <QMessageBox>

// The window goes on running while the message is up.
void CMainWindowServices::ShowLangMessage(unsigned textId) {
    // release() gives the box up to Qt: WA_DeleteOnClose frees it when it is closed. open()
    // returns at once, so the box must not be a local object that dies with this call.
    QMessageBox* box = CreateLangMessageBox(textId, MB_OK, &m_parts.window).release();
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

// Calling an empty std::function would throw, so without a tool button callback the request is
// dropped.
void CMainWindowServices::RunToolButton(int id, int event, int arg) {
    if (m_parts.runToolButton)
        m_parts.runToolButton(id, event, arg);
}

// A record the worker cannot take is freed.
bool CMainWindowServices::PassToAlarmPopup(std::unique_ptr<ALARM_POPUP_MSG>& record) {
    // The record is given up here, so the caller must not count on it after the call, whatever the
    // result.
    return m_parts.alarmPopup.PostAlarmMessage(std::move(record));
}

void CMainWindowServices::SwitchRecordDisks() {
    if (!g_pRecGroup)
        return;
    g_pRecGroup->WalkCameras(CTermData::WalkOrder::SubGroupsFirst, [](CTermCamera& camera) {
        // A camera without a channel, or with a channel of another type, gives null in the cast
        // and is passed over.
        if (auto* channel = dynamic_cast<CLinkedChannel*>(camera.m_pChannel.get()))
            channel->Recorder().SwitchRecordDisk();
        return false;
    });
}

bool CMainWindowServices::ClockShown() const {
    return !m_parts.area.IsFullScreen();
}

void CMainWindowServices::SetClockTexts(const QString& time, const QString& date) {
    m_parts.time.setText(time);
    m_parts.date.setText(date);
}

void CMainWindowServices::WriteHeartbeat() {
    m_parts.exitRecord.WriteHeartbeat(QDateTime::currentDateTime());
}

bool CMainWindowServices::ThumbnailsVisible() const {
    return m_panels && m_panels->ThumbnailsVisible();
}

void CMainWindowServices::RefreshThumbnails() {
    if (m_panels)
        m_panels->RefreshThumbnails();
}

bool CMainWindowServices::AlarmSoundOn() const {
    return m_parts.alarm.SoundOn();
}

void CMainWindowServices::PlayAlarmSoundLoop(const QString& path) {
    m_parts.alarm.PlayLoop(path);
}

uint32_t CMainWindowServices::AlarmStartTick() const {
    return m_parts.alarm.StartTick();
}

void CMainWindowServices::SetAlarmStartTick(uint32_t tick) {
    m_parts.alarm.SetStartTick(tick);
}

void CMainWindowServices::LatchClearAlarmsButton() {
    m_parts.alarm.LatchClearAlarmsButton();
}

// Null when no cell is selected; HeadCountOf takes such a null and answers 0.
CVideoChannel* CMainWindowServices::SelectedCellChannel() const {
    const CVideoWnd* cell = m_parts.area.SelectedCell();
    return cell ? cell->Channel() : nullptr;
}

int CMainWindowServices::HeadCountOf(const CVideoChannel* channel) const {
    return channel ? static_cast<int>(channel->TemperatureLink().HeadCount()) : 0;
}

void CMainWindowServices::SwitchScreeningOn() {
    if (m_screening)
        m_screening->ApplySavedSwitch();
}

void CMainWindowServices::StartScreeningLoop() {
    if (m_screening)
        m_screening->StartLoop();
}

void CMainWindowServices::SetHeadTotal(int total) {
    m_parts.heads.SetTotal(total);
}

void CMainWindowServices::ShowRemoteSetup(const QByteArray& name, const QByteArray& address, uint16_t port,
                                          const QByteArray& user, const QByteArray&) {
    // The window is not kept in a member; WA_DeleteOnClose frees it when the user closes it.
    auto* setup = new CTzSerParamX(&m_parts.window);
    setup->setAttribute(Qt::WA_DeleteOnClose);
    // The port goes in as a short, so one above 32767 turns negative: 40000 becomes -25536, and a
    // cast back to uint16_t gives 40000 again. The last argument stays empty in place of the
    // password.
    setup->SetServerInfo(TextCodec::Decode(name), TextCodec::Decode(address), short(port), TextCodec::Decode(user),
                         QString());
}
