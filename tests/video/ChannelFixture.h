#pragma once

#include "video/ICellView.h"
#include "video/IChannelHost.h"
#include "video/IChannelRecorder.h"
#include "video/VideoChannel.h"

#include "common/ManualClock.h"
#include "common/MessageReceiver.h"
#include "common/SysLogWriter.h"
#include "model/RecGroup.h"
#include "model/SysParam.h"
#include "model/TermServer.h"
#include "platform/surface/ImageVideoSurface.h"

#include "common/SysLogTestSupport.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// A site of a two-channel gate camera (visible, thermal) and four 16-channel
// servers.
extern const char* const kChannelSite;

// One message as its receiver saw it, with the record it carried.
struct SeenMessage {
    uint32_t message = 0;
    intptr_t wParam = 0;
    intptr_t lParam = 0;
    std::shared_ptr<void> payload;
    template <class T> T* As() const { return static_cast<T*>(payload.get()); }
};

// A window that records every message posted to it; the main window among
// them hands link events to channels still in the tree, as the real one does.
class MessageLogWindow : public CMessageReceiver<QObject> {
public:
    explicit MessageLogWindow(bool mainWindow = false) : m_mainWindow(mainWindow) {}
    std::vector<SeenMessage> Seen(uint32_t message) const;
    void Clear();

protected:
    bool OnMessage(CMessageEvent& event) override;

private:
    mutable std::mutex m_mutex;
    std::vector<SeenMessage> m_seen;
    bool m_mainWindow;
};

// The main window's services, recording what the channels asked of them.
class FakeHost : public IChannelHost {
public:
    QObject* MainWindow() override { return hasMainWindow ? &main : nullptr; }
    QObject* AlarmListWindow() override { return hasAlarmList ? &alarmList : nullptr; }
    void PostMail(std::unique_ptr<ALARM_MAIL_ITEM> item) override;
    void AppendLinkInfo(const QString& text) override;
    QString TakeRestartEntry(const QString& prefix) override;
    int AlarmOutputPort() override { return outputPort; }
    void SetLocalRelayState(int state, int relay, bool show) override;
    void StartPictureTempSound() override;
    void DiskAlarmAtRecordStart(bool recordingAllowed) override;
    bool PhoneAlarmOn() override { return phoneAlarm; }
    bool GetSmsUser(int id, SMS_PHONE_USER* user) override;
    void AddSmsMessage(const QString& text, const QString& phone) override;
    QString CreateBmpFile(const QString& serverName, const QString& deviceText, int channel) override;
    bool TalkWithAudioDevice() override { return talkWithDevice; }
    void ShowLangMessage(unsigned textId) override { messages.push_back(textId); }
    void ShowCameraSetup(CTermCamera* camera) override { setups.push_back(camera); }

    QStringList Mails() const;
    QStringList LinkInfo() const;
    QStringList Sms() const;
    QStringList BmpRequests() const;
    std::vector<int> Relays() const;
    int Sounds() const;
    // recordingAllowed of each recording start's disk alarm
    std::vector<bool> DiskAlarms() const;

    MessageLogWindow main{true};
    MessageLogWindow alarmList;
    bool hasMainWindow = true;
    bool hasAlarmList = true;
    bool phoneAlarm = true;
    int outputPort = 0;
    bool talkWithDevice = false;
    QString bmpFolder;
    QStringList restartList;
    std::vector<SMS_PHONE_USER> phoneBook; // id = index
    std::vector<unsigned> messages;         // GUI thread only
    std::vector<CTermCamera*> setups;

private:
    mutable std::mutex m_mutex;
    QStringList m_mails, m_linkInfo, m_sms, m_bmp;
    std::vector<int> m_relays;
    int m_sounds = 0;
    std::vector<bool> m_diskAlarms;
};

// Recording and snapshots as calls.
class FakeRecorder : public IChannelRecorder {
public:
    // Codes of the calls without a value.
    enum Call {
        kStopJpegCapture = 2000,
        kStartJpegCapture,
        kSaveJpegToLocal,
        kStartRemoteRecord,
        kStopRemoteRecord,
        kRemoteJpegCapture,
        kCaptureLocalPicture,
    };

    void SetLocalRecord(bool set, int reasonBit, bool showIcon) override;
    void StopLocalRecord() override {}
    int RecordReasons() const override { return reasons; }
    void CheckScheduleRecord() override {}
    void OnLinked(int) override {}
    void SaveAlarmSnapshot(int input) override { Add(1000 + input); }
    bool WaitJpegStored(int) override { return true; }
    QString LastJpeg() const override { return QStringLiteral("last.jpg"); }
    void StopJpegCapture() override { Add(kStopJpegCapture); }
    int StartJpegCapture() override { Add(kStartJpegCapture); return 0; }
    bool SaveJpegToLocal() override { Add(kSaveJpegToLocal); return true; }
    void StartRemoteRecord() override { Add(kStartRemoteRecord); }
    void StopRemoteRecord() override { Add(kStopRemoteRecord); }
    void RemoteJpegCapture() override { Add(kRemoteJpegCapture); }
    void CaptureLocalPicture() override { Add(kCaptureLocalPicture); }
    bool JpegCaptureOpen() const override { return jpegOpen; }
    std::vector<int> Calls() const;
    // The set requests that asked for the record icon.
    std::vector<int> IconCalls() const;
    void Clear();

    std::atomic<int> reasons{0}; // what RecordReasons answers
    bool jpegOpen = false;       // what JpegCaptureOpen answers

private:
    void Add(int call);
    mutable std::mutex m_mutex;
    // reason bits (negative: stopped), 1000 + input: snapshots, Call codes
    std::vector<int> m_calls;
    std::vector<int> m_iconCalls;
};

class FakeCell : public ICellView {
public:
    QObject* Window() override { return &window; }
    VideoSurface* Surface() override { return &surface; }
    void SetShownChannel(CVideoChannel* channel) override { shown = channel; }
    CVideoChannel* ShownChannel() const override { return shown; }
    IVideoStream* ShownStream() const override { return stream; }
    void OnChannelClosed(bool) override { ++closed; }
    void OnChannelLink(int result) override { linkResults.push_back(result); }
    void ResetTitle(bool show) override { titles.push_back(show); }
    void ShowAudioIcon(int state) override { audioIcon = state; }
    void StartAlarmIcon() override { ++alarmIcons; }
    void ClearAlarmIcon() override {}
    void Repaint() override { ++repaints; }
    bool TalkIsPlain() const override { return plainTalk; }
    void ResetTalkState() override { ++talkResets; }
    void ClearScreenTalking() override { ++talkFlagClears; }

    MessageLogWindow window;
    CImageVideoSurface surface{QSize(352, 288)};
    CVideoChannel* shown = nullptr;
    IVideoStream* stream = nullptr;
    int closed = 0;
    int alarmIcons = 0;
    int audioIcon = -1;
    int repaints = 0;
    bool plainTalk = true;
    int talkResets = 0;
    int talkFlagClears = 0;
    std::vector<int> linkResults;
    std::vector<bool> titles; // ResetTitle calls
};

// The simulated site, a device tree of its servers, the system parameters
// and a system log in a temporary program folder.
class ChannelTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The camera of the server's channel with a live channel object; its
    // alarm schedules cover the whole week.
    CVideoChannel* Channel(const QString& server, int channel);
    CTermCamera* Camera(const QString& server, int channel);
    // Handles posted events until the test holds or timeoutMs passed.
    static bool WaitFor(const std::function<bool()>& test, int timeoutMs = 5000);
    // Opens and waits for the link result to be handled.
    bool OpenAndWait(CVideoChannel* channel);
    std::vector<SYSLOG_RECORD> LogRecords() const;
    QStringList LogTexts(uint8_t type) const;

    TempProgramFolder m_folder;
    FakeHost m_host;
    FakeCell m_cell; // outlives the channels, which are closed in TearDown
    FakeRecorder m_recorder;
    CSysParam m_param;
    TestSysLogContext m_logContext;
    std::unique_ptr<CSysLogWriter> m_log;
    CRecGroup m_tree;
};
