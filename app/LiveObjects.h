#pragma once

#include "alarms/IAlarmBoxSink.h"
#include "app/ILiveObjectFactory.h"
#include "config/LinkagePort.h"
#include "video/IChannelHost.h"
#include "video/IStreamHost.h"

#include <functional>
#include <memory>

class CAlarmLinkHost;
class CAlarmState;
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
// a box, whose inputs are posted to the main window, and the alarm list
// panel. Services whose windows the program does not have (link-information
// window, e-mail and SMS queues, PTZ panel, camera sheet) do nothing. GUI thread unless a service
// says otherwise.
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
    // The main window's alarm state and main screen, which the channels
    // created from now on drive through their alarm linkage.
    void SetAlarmSide(CAlarmState& alarm, IAlarmScreen& mainScreen);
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
    void PostMail(std::unique_ptr<ALARM_MAIL_ITEM>) override {}
    void AppendLinkInfo(const QString&) override {}
    QString TakeRestartEntry(const QString&) override { return {}; }
    int AlarmOutputPort() override { return CLinkagePort::Instance().PortHandle(); }
    void SetLocalRelayState(int, int, bool) override {}
    void StartPictureTempSound() override {}
    void DiskAlarmAtRecordStart(bool) override {}
    bool PhoneAlarmOn() override { return false; }
    bool GetSmsUser(int, SMS_PHONE_USER*) override { return false; }
    void AddSmsMessage(const QString&, const QString&) override {}
    QString CreateBmpFile(const QString&, const QString&, int) override { return {}; }
    bool TalkWithAudioDevice() override { return false; }
    void ShowLangMessage(unsigned textId) override;
    void ShowCameraSetup(CTermCamera*) override {}

    // ---- IStreamHost ----
    TuvikVLCMediaPlayer::VLCMediaPlayer* StreamPlayer() override;
    void SetTreeItemOnline(const CTermCamera* camera, bool online) override;
    void SetCruiseKey(const CTermCamera*, bool) override {}
    void CheckDiskAlarm() override {}
    void ShowRecordIcon(ICellView*, int) override {}
    void PictureStored(const QString&) override {}
    void ShowCellMessage(ICellView* cell, const QString& text) override;

    // ---- IAlarmBoxSink (polling thread) ----
    void OnAlarmBoxInput(IVideoChannel* channel, int input) override;

private:
    QObject& m_window;
    FlowDb m_flowDb;
    CDeviceTreeView* m_tree = nullptr;
    QObject* m_alarmList = nullptr;
    std::unique_ptr<TuvikVLCMediaPlayer::VLCMediaPlayer> m_player;
    std::unique_ptr<CAlarmLinkHost> m_linkHost;
};
