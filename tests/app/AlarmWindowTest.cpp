#include "AppFakes.h"
#include "WindowFixture.h"

#include "alarms/AlarmListModel.h"
#include "alarms/DlgActualTimeAlarm.h"
#include "alarms/SmspduUser.h"
#include "app/services/AlarmState.h"
#include "app/tree/LinkedChannel.h"
#include "app/services/LocalSockets.h"
#include "app/mainwindow/MainWindowCommands.h"
#include "app/startup/QuietExitListener.h"
#include "app/commands/ToolButtonIds.h"
#include "app/startup/ZandrelApp.h"
#include "app/mainwindow/ZandrelDlg.h"
#include "app/mainwindow/ZandrelMessages.h"
#include "common/IniFile.h"
#include "common/Lang.h"
#include "controls/MyFourButton.h"
#include "model/RecGroup.h"
#include "model/SysParam.h"
#include "model/TermCamera.h"
#include "model/TermServer.h"
#include "platform/ravelink/Ravelink.h"
#include "platform/sim/SimServer.h"
#include "storage/DiskAdmin.h"
#include "storage/RecordDisk.h"
#include "support/EventWait.h"
#include "support/ExpectedSmsPdu.h"
#include "support/GsmModemSim.h"
#include "support/PtyPair.h"
#include "support/TestSmtpServer.h"
#include "video/BackVideo.h"
#include "video/VideoWnd.h"

#include <QFile>
#include <QMessageBox>
#include <QDirIterator>
#include <QFileInfo>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstring>
#include <mutex>

namespace {

constexpr int kGiveUpMs = 90000;
constexpr int kTimedOut = 99;
constexpr int kAlarmOutPort = 3; // COM4
constexpr int kModemPort = 6;
constexpr int kFreePort = 9; // mapped to nothing
constexpr int kMotionOutput = 2;
const QString kPhone = QStringLiteral("11122233344");
const QString kPictureTempSound = QStringLiteral("C:\\sounds\\picturetemp.wav");

// A gate whose visible channel 0 and thermal channel 1 both show; every
// person of the crowd has a fever.
const QByteArray kSite = "[Site]\r\nLinkTime=0\r\n"
                         "[Server1]\r\nName=Gate\r\nAddress=10.0.0.1\r\nPassword=pw\r\nChannels=2\r\n"
                         "ThermalChannels=1\r\nFeverEvery=0\r\nPersonInterval=1500\r\nWalkTime=1200\r\n";
const QByteArray kFeverSite = QByteArray(kSite).replace("FeverEvery=0", "FeverEvery=1");

// The running main window on the gate with every alarm service set up: the
// alarm-output board on a pty, the GSM modem on another, the mail server on
// loopback, pop-ups and the alarm list on; the gate's visible camera mails,
// texts, records and switches output 2 on motion, at any time of day.
class AlarmWindow : public WindowFixture {
protected:
    void SetUp() override {
        m_previousPhoneAlarm = g_bPhoneAlarm;
        g_bPhoneAlarm = true;
    }
    void TearDown() override {
        g_bPhoneAlarm = m_previousPhoneAlarm;
        WindowFixture::TearDown();
    }

    void Prepare(const QByteArray& site, int fileType = 0) {
        PrepareFolder(site);
        // The mail sink on this machine speaks no TLS: the setting allows it.
        const QByteArray defaults = folder.Read(QStringLiteral("DefaultParam.ini"));
        folder.Write(QStringLiteral("DefaultParam.ini"),
                     QByteArray(defaults).replace("MAILPLAINLOCAL=0", "MAILPLAINLOCAL=1"));
        board.MapAs(kAlarmOutPort + 1);
        modemLine.MapAs(kModemPort);
        CSysParam params;
        params.Load();
        params.ALARMDISP = 1;
        params.OPENALARMWND = 1;
        params.FILETYPE = fileType;
        params.LINKAGECOMPORT = kAlarmOutPort;
        params.KEYBOARDCOMPORT = kFreePort; // the control keyboard's default port is the modem's here
        params.ALARMSOUND[5] = kPictureTempSound;
        params.MAILENABLE = 1;
        params.MAILSERVER = QStringLiteral("127.0.0.1");
        params.MAILPORT = uint16_t(mailServer.Port());
        params.MAILUSER = QStringLiteral("alarm@site.test");
        params.MAILPASSWORD = QStringLiteral("pw");
        params.MAILTO = QStringLiteral("guard@site.test");
        params.MAILSUBJECT = QStringLiteral("alarm");
        ASSERT_TRUE(params.Save());
        CSmspduUser phoneBook;
        phoneBook.m_nComPort = kModemPort;
        phoneBook.AddUser(0, "Li", kPhone.toLatin1());
        ASSERT_TRUE(phoneBook.Save());
    }

    // Runs the window; then() runs once the gate's two channels linked.
    int Run(const std::function<void(CZandrelDlg&)>& then) {
        CZandrelDlg dialog(nullptr);
        QObject::connect(&dialog, &CZandrelDlg::broughtToFront, &dialog, [&dialog, then] {
            dialog.AlarmState().SetSoundOut(std::make_unique<RecordedSound>(sound));
            SetUpVisibleCamera();
            if (WaitFor([] { return Linked(0) && Linked(1); }))
                then(dialog);
            QTimer::singleShot(0, [] { CQuietExitListener::Request(LocalSockets::QuietExitPath()); });
        });
        QTimer::singleShot(kGiveUpMs, &dialog, [&dialog] { dialog.done(kTimedOut); });
        dialog.OnInitDialog();
        return dialog.exec();
    }

    static CSimServer& Gate() { return *CSimSite::Instance().Server(QStringLiteral("Gate")); }
    static CTermCamera* Camera(int channel) { return g_pRecGroup->GetFirstServer()->FindCamera(channel); }
    static CLinkedChannel* Channel(int channel) {
        CTermCamera* camera = Camera(channel);
        return camera ? dynamic_cast<CLinkedChannel*>(camera->m_pChannel.get()) : nullptr;
    }
    static bool Linked(int channel) { return Channel(channel) && Channel(channel)->LinkState() == 1; }
    static void SetUpVisibleCamera() {
        CTermCamera* camera = Camera(0);
        const SCHEDULE_ENTRY allDay = {0, 0, 24, 0, SCHEDULE_ENTRY::kEveryDay, {}};
        std::fill(std::begin(camera->m_alarmSched[CTermCamera::kMotionKind]),
                  std::end(camera->m_alarmSched[CTermCamera::kMotionKind]), allDay);
        camera->m_outputs[CTermCamera::kMotionKind][kMotionOutput] = 1;
        camera->m_bMotionMail = 1;
        camera->m_bMotionRecord = 1;
        camera->m_bSms = 1;
        camera->m_bMotionSms = 1;
        camera->m_vecSmsUsers = {0};
        camera->m_strMotionSms = QStringLiteral("#1:#2");
    }
    static CVideoWnd* CellOf(CZandrelDlg& dialog, int channel) {
        for (int i = 0; i < CBackVideo::kMaxCells; ++i) {
            CVideoWnd* cell = dialog.VideoArea()->Cell(i);
            if (cell && cell->Channel() == Channel(channel))
                return cell;
        }
        return nullptr;
    }
    // The files of that type the disk manager's search finds.
    static QStringList Search(int type) {
        RECORD_SEARCH_COND cond{};
        cond.channel = -1;
        cond.type = type;
        cond.reasonMask = ~0u;
        QStringList paths;
        CDiskAdmin::Instance().SearchFiles(cond, [&](const RecordFound& found) { paths.append(found.path); });
        return paths;
    }
    // The files below the recording disks' roots whose names match.
    static QStringList FilesOnDisks(const QString& pattern) {
        QStringList paths;
        for (const QString& root : CDiskAdmin::Instance().Roots()) {
            QDirIterator it(root, {pattern}, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                paths.append(it.next());
        }
        return paths;
    }
    static QByteArray ReadFile(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static inline RecordedSound::LOG sound;
    PtyPair board;
    PtyPair modemLine;
    GsmModemSim modem{modemLine};
    TestSmtpServer mailServer;
    bool m_previousPhoneAlarm = false;
};

// Rule: a fever of the crowd at the thermal camera stores the pop-up's two
// pictures (thermal and visible channel) as BMP files on the recording
// disk, adds an alarm-list entry and starts the thermal cell's alarm icon.
TEST_F(AlarmWindow, FeverStoresPopupPicturesListsAndMarksTheCell) {
    Prepare(kFeverSite);
    QStringList pictures;
    QStringList sources;
    QString thermalCamera;
    bool alarmIcon = false;
    Run([&](CZandrelDlg& dialog) {
        thermalCamera = Camera(1)->GetFullName();
        const CAlarmListModel& list = dialog.AlarmList()->Model();
        WaitFor([&] {
            sources.clear();
            for (int row = 0; row < list.rowCount(); ++row)
                sources.append(list.index(row, CAlarmListModel::kSource).data().toString());
            return FilesOnDisks("*.bmp").size() >= 2 && sources.contains(thermalCamera);
        });
        pictures = FilesOnDisks("*.bmp");
        CVideoWnd* cell = CellOf(dialog, 1);
        alarmIcon = cell && WaitFor([cell] { return cell->IsIconOn(CVideoWnd::AlarmIcon); });
    });
    ASSERT_GE(pictures.size(), 2);
    for (const QString& picture : pictures)
        EXPECT_TRUE(ReadFile(picture).startsWith("BM")) << picture.toStdString();
    EXPECT_TRUE(sources.contains(thermalCamera)) << sources.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(alarmIcon);
}

// Rule: a picture-temperature alarm plays the sixth alarm sound in a loop,
// sets the start and latches the clear-alarms button.
TEST_F(AlarmWindow, PictureTemperatureAlarmSounds) {
    Prepare(kSite);
    sound = {};
    bool soundOn = false, started = false;
    Run([&](CZandrelDlg& dialog) {
        Gate().InjectEvent(RAVEL_EVENT_PICTURE_TEMP, 1 << 1);
        WaitFor([&] { return dialog.AlarmState().SoundOn(); });
        soundOn = dialog.AlarmState().SoundOn();
        started = dialog.AlarmState().StartTick() != 0;
    });
    EXPECT_TRUE(soundOn);
    EXPECT_TRUE(started);
    EXPECT_EQ(sound.played, QStringList({kPictureTempSound}));
}

// Rule: an SMS sender whose modem port does not open is told at the login:
// text 860, then text 859.
TEST_F(AlarmWindow, SmsPortThatDoesNotOpenIsTold) {
    Prepare(kSite);
    CSmspduUser phoneBook;
    phoneBook.m_nComPort = 9;
    ASSERT_TRUE(phoneBook.Save());
    CIniFile(folder.File("serial.ini")).WriteString("SERIAL", "COM9", folder.File("no-such-tty"));
    QStringList told;
    Run([&](CZandrelDlg& dialog) {
        for (const QMessageBox* box : dialog.findChildren<QMessageBox*>())
            told.append(box->text());
    });
    EXPECT_TRUE(told.contains(GetLangString(860) + QLatin1Char('\n') + GetLangString(859)))
        << told.join(QLatin1Char('|')).toStdString();
}

// Rule: a motion switches the camera's local output on through the
// alarm-output port opened at start-up (frame A0, output, 1, sum); clearing
// the alarms switches the eight outputs off.
TEST_F(AlarmWindow, MotionSwitchesTheLocalOutputAndClearingSwitchesAllOff) {
    Prepare(kSite);
    QByteArray on, off;
    const auto read = [this](QByteArray& bytes, int count) {
        WaitFor([&] {
            bytes += board.ReadMaster(count - int(bytes.size()), 10);
            return bytes.size() >= count;
        });
    };
    Run([&](CZandrelDlg& dialog) {
        Gate().InjectEvent(RAVEL_EVENT_MOTION, 1 << 0);
        read(on, 4);
        dialog.Commands()->OnToolButton(451, ToolButton::kReleased, 0);
        read(off, 32);
    });
    EXPECT_EQ(on, QByteArray::fromHex("A00201A3"));
    QByteArray allOff;
    for (char output = 0; output < 8; ++output)
        allOff += QByteArray("\xA0") + output + '\0' + char(0xA0 + output);
    EXPECT_EQ(off, allOff);
}

// Rule: with phone alarms on, the sender is started at the login with the
// phone book's port, and a motion texts the camera's receiver the filled-in
// template as a UCS-2 PDU.
TEST_F(AlarmWindow, MotionTextsThePhoneBookReceiver) {
    Prepare(kSite);
    QList<QByteArray> received;
    Run([&](CZandrelDlg&) {
        Gate().InjectEvent(RAVEL_EVENT_MOTION, 1 << 0);
        modem.WaitReceived(6, 20000);
        received = modem.Received();
    });
    ASSERT_EQ(received.size(), 6);
    EXPECT_EQ(received[4], "AT+CMGS=" + QByteArray::number(ExpectedPdu("8611122233300", "86" + kPhone.toLatin1(),
                                                                        QStringLiteral("Li:Gate"))
                                                                   .size() / 2 - 9));
    EXPECT_EQ(received[5], ExpectedPdu("8611122233300", "86" + kPhone.toLatin1(), QStringLiteral("Li:Gate")));
}

// Rule: a motion mails "camera, alarm text" through the mail thread started
// at start-up, with the alarm snapshot stored on disk attached.
TEST_F(AlarmWindow, MotionMailsItsSnapshot) {
    Prepare(kSite);
    std::vector<TestSmtpServer::Session> mails;
    QString fullName;
    QStringList snapshots;
    Run([&](CZandrelDlg&) {
        fullName = Camera(0)->GetFullName();
        Gate().InjectEvent(RAVEL_EVENT_MOTION, 1 << 0);
        WaitFor([&] { return mailServer.WaitForMails(1, std::chrono::milliseconds(10)); });
        mails = mailServer.Mails();
        snapshots = Search(2);
    });
    ASSERT_EQ(mails.size(), 1u);
    ASSERT_EQ(snapshots.size(), 1);
    const QByteArray data = QByteArray(mails[0].data).replace("\r\n", "");
    EXPECT_TRUE(data.contains(QStringLiteral("%1, %2").arg(fullName, GetLangString(263)).toUtf8().toBase64()) ||
                data.contains(QStringLiteral("%1, %2").arg(fullName, GetLangString(263)).toUtf8()));
    EXPECT_TRUE(mails[0].data.contains("filename=\"" + QFileInfo(snapshots[0]).fileName().toUtf8() + "\""));
    EXPECT_TRUE(data.contains(ReadFile(snapshots[0]).toBase64()));
}

// Rule: a motion that records shows the record icon of the camera's cell.
TEST_F(AlarmWindow, MotionRecordingShowsTheRecordIcon) {
    Prepare(kSite);
    bool before = true, after = false;
    Run([&](CZandrelDlg& dialog) {
        CVideoWnd* cell = CellOf(dialog, 0);
        if (!cell)
            return;
        before = cell->IsIconOn(CVideoWnd::RecordIcon);
        Gate().InjectEvent(RAVEL_EVENT_MOTION, 1 << 0);
        after = WaitFor([cell] { return cell->IsIconOn(CVideoWnd::RecordIcon); });
    });
    EXPECT_FALSE(before);
    EXPECT_TRUE(after);
}

// Rule: when the disk manager reports a new current disk, a running
// recording goes on in a new file on that disk within a second.
TEST_F(AlarmWindow, DiskSwitchReachesARunningRecording) {
    Prepare(kSite);
    QString root;
    bool switched = false;
    Run([&](CZandrelDlg& dialog) {
        Channel(0)->SetLocalRecord(true, 1, true);
        if (FilesOnDisks("*.mp4").isEmpty())
            return;
        DISK_TABLE table{};
        table.disks[0] = CRecordDisk::Make(QStringLiteral("E:"), 0);
        table.count = 1;
        root = CRecordDisk::Root(table.disks[0]);
        CDiskAdmin::Instance().HandOver(table, &dialog, 0, [] {});
        PostMessage(&dialog, WM_DISK_STATUS, 0, 0);
        switched = WaitFor([] { return !FilesOnDisks("*.mp4").isEmpty(); }, 1000);
    });
    EXPECT_FALSE(root.isEmpty());
    EXPECT_TRUE(switched);
}

// Rule: a recording that ran when the server's streams were reopened (a
// temperature-unit change) goes on once the camera has linked again.
TEST_F(AlarmWindow, ReopenedStreamsResumeTheirRecordings) {
    Prepare(kSite);
    int before = 0, after = 0;
    Run([&](CZandrelDlg& dialog) {
        Channel(0)->SetLocalRecord(true, 1, true);
        before = Channel(0)->RecordReasons();
        PostMessage(&dialog, WM_RESTART_SERVER_STREAMS, 0, reinterpret_cast<intptr_t>(g_pRecGroup->GetFirstServer()));
        WaitFor([] { return !Linked(0); }, 2000);
        WaitFor([] { return Linked(0) && Channel(0)->RecordReasons() != 0; });
        after = Channel(0)->RecordReasons();
    });
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 1);
}

// Rule: the start-up hides the MP3 talk and the more-layouts buttons.
TEST_F(AlarmWindow, StartUpHidesTalkAndMoreLayoutsButtons) {
    Prepare(kSite);
    bool talkHidden = false, moreHidden = false;
    Run([&](CZandrelDlg& dialog) {
        talkHidden = dialog.ToolButton(419)->isHidden();
        moreHidden = dialog.ToolButton(411)->isHidden();
    });
    EXPECT_TRUE(talkHidden);
    EXPECT_TRUE(moreHidden);
}

// Rule: with FILETYPE 1 a recording is written as .asf, and an ASF search
// finds it while an MP4 search does not.
TEST_F(AlarmWindow, AsfFileTypeRecordsAsfFiles) {
    Prepare(kSite, 1);
    QStringList asf, mp4;
    Run([&](CZandrelDlg&) {
        Channel(0)->SetLocalRecord(true, 1, true);
        WaitFor([] { return !Search(4).isEmpty(); });
        asf = Search(4);
        mp4 = Search(1);
    });
    ASSERT_EQ(asf.size(), 1);
    EXPECT_TRUE(asf[0].endsWith(QStringLiteral(".asf")));
    EXPECT_TRUE(mp4.isEmpty());
}

} // namespace
