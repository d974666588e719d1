#pragma once

#include "alarms/IAlarmBoxSink.h"
#include "app/services/AlarmLinkHost.h"
#include "app/mainwindow/ILiveObjectFactory.h"
#include "app/services/RecordRestartList.h"
#include "video/IChannelHost.h"
#include "video/IStreamHost.h"

#include <functional>
#include <memory>

class IEMapMarks;
class CAlarmLinkHost;
class CTvWallHost;
class CAlarmSenders;
class CAlarmState;
class CDiskAlarmState;
class CDlgPTZCtrl;
class CDeviceTreeView;
class IAlarmScreen;
class QObject;
struct sqlite3;

namespace TuvikVLCMediaPlayer {
class VLCMediaPlayer;
}

// The live objects of the main window's device tree and the services they
// use: a camera channel per camera of a video server (with its statistics
// database and PTZ protocol), a URL player per camera of a URL-stream device
// (sharing one media player), an alarm-box controller per video server with
// a box, whose inputs are posted to the main window, the alarm list panel,
// the PTZ panel, the connection-info window, the alarm senders (e-mail,
// SMS), the alarm-output port, the disk alarm and the restart list of
// recordings. GUI thread unless a service says otherwise.
class CLiveObjects : public ILiveObjectFactory,
                     public IChannelHost,
                     public IStreamHost,
                     public IAlarmBoxSink {
public:
    using FlowDb = std::function<sqlite3*()>;

    CLiveObjects(QObject& mainWindow, FlowDb flowDb);
    ~CLiveObjects() override;
    CLiveObjects(const CLiveObjects&) = delete;
    CLiveObjects& operator=(const CLiveObjects&) = delete;

    // The tree view whose items follow the URL streams' states.
    void SetTreeView(CDeviceTreeView* tree) { m_tree = tree; }
    // The real-time alarm list panel (null: none).
    void SetAlarmList(QObject* list) { m_alarmList = list; }
    // The PTZ panel whose lamps and keys the channels and streams light;
    // before SetAlarmSide.
    void SetPtzPanel(CDlgPTZCtrl* panel) { m_ptz = panel; }
    void SetThumbnailRefresh(std::function<void()> refresh) { m_refreshThumbnails = std::move(refresh); }
    // The main window's alarm state and main screen, which the channels
    // created from now on drive through their alarm linkage.
    void SetAlarmSide(CAlarmState& alarm, IAlarmScreen& mainScreen);
    // The main screen's e-map: the marks the channels created from now on
    // write, and the alarm linkage's e-map side; after SetAlarmSide.
    void SetEMap(IEMapMarks& marks, CAlarmLinkHost::EMAP_SIDE side);
    // The TV wall the alarm linkage switches; after SetAlarmSide.
    void SetTvWall(const CTvWallHost* wall);
    // The assistant screens the alarm linkage switches too, and whether the
    // main screen's talk was opened with an audio device; after SetAlarmSide.
    void SetAssistantSide(std::function<std::vector<IAlarmScreen*>()> screens, std::function<bool()> talkWithDevice);
    // The e-mail and SMS senders and the disk alarm the channels use; set
    // before any channel exists, outliving every channel.
    void SetAlarmServices(CAlarmSenders& senders, CDiskAlarmState& diskAlarm);
    // The recordings the channels resume at their next link.
    CRecordRestartList& RestartList() { return m_restartList; }
    // Closes the media player's players; after every stream has stopped.
    void ReleasePlayer();

    // ---- ILiveObjectFactory ----
    std::unique_ptr<IVideoChannel> CreateChannel(CTermCamera& camera) override;
    std::unique_ptr<IVideoStream> CreateStream(CTermCamera& camera) override;
    std::unique_ptr<IServerControl> StartBoxControl(CTermServer& server) override;
    void StartParamQuery(CTermServer& server) override;

    // ---- IChannelHost ----
    QObject* MainWindow() override { return &m_window; }
    QObject* AlarmListWindow() override { return m_alarmList; }
    void PostMail(std::unique_ptr<ALARM_MAIL_ITEM> item) override;
    // To the connection-info window, when there is one.
    void AppendLinkInfo(const QString& text) override;
    QString TakeRestartEntry(const QString& prefix) override;
    // The port opened at start-up, else the one the setup's control-file
    // upgrade opened.
    int AlarmOutputPort() override;
    // Any thread: with show false the panel only stores the state.
    void SetLocalRelayState(int state, int output, bool show) override;
    void StartPictureTempSound() override;
    void DiskAlarmAtRecordStart(bool recordingAllowed) override;
    bool PhoneAlarmOn() override;
    bool GetSmsUser(int id, SMS_PHONE_USER* user) override;
    void AddSmsMessage(const QString& text, const QString& phone) override;
    QString CreateBmpFile(const QString& serverName, const QString& deviceText, int channel) override;
    bool TalkWithAudioDevice() override { return m_talkWithDevice && m_talkWithDevice(); }
    void ShowLangMessage(unsigned textId) override;
    // Runs the camera settings sheet on the camera of the process tree; its
    // description goes to the PTZ panel after OK.
    void ShowCameraSetup(CTermCamera* camera) override;

    // ---- IStreamHost ----
    TuvikVLCMediaPlayer::VLCMediaPlayer* StreamPlayer() override;
    void SetTreeItemOnline(const CTermCamera* camera, bool online) override;
    void SetCruiseKey(const CTermCamera* camera, bool pressed) override;
    void CheckDiskAlarm() override;
    void ShowRecordIcon(ICellView* cell, int reasons) override;
    // The thumbnails show the new picture (the cell plays its capture sound itself).
    void PictureStored(const QString&) override {
        if (m_refreshThumbnails)
            m_refreshThumbnails();
    }
    void ShowCellMessage(ICellView* cell, const QString& text) override;

    // ---- IAlarmBoxSink (polling thread) ----
    void OnAlarmBoxInput(IVideoChannel* channel, int input) override;

private:
    QObject& m_window;
    FlowDb m_flowDb;
    CDeviceTreeView* m_tree = nullptr;
    QObject* m_alarmList = nullptr;
    CDlgPTZCtrl* m_ptz = nullptr; // lives as long as the main window
    std::function<void()> m_refreshThumbnails;
    std::unique_ptr<TuvikVLCMediaPlayer::VLCMediaPlayer> m_player;
    std::unique_ptr<CAlarmLinkHost> m_linkHost;
    std::function<bool()> m_talkWithDevice;
    CAlarmSenders* m_senders = nullptr;
    CDiskAlarmState* m_diskAlarm = nullptr;
    CAlarmState* m_alarm = nullptr;
    IEMapMarks* m_emapMarks = nullptr;
    CRecordRestartList m_restartList;
};
