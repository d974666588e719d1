#include "alarms/AlarmSms.h"

#include "support/GsmModemSim.h"
#include "MessageLog.h"
#include "support/PtyPair.h"
#include "common/IniFile.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

using Reply = GsmModemSim::Reply;

constexpr int kPort = 2;
constexpr int kWaitMs = 10000; // only reached when a test fails
constexpr int kSecondMs = 100;  // of the send interval
const QString kPhone = QStringLiteral("11122233344");

// A modem on a pty pair and the sender that talks to it, with short waits.
struct Rig {
    explicit Rig(MessageLog& owner, int resend = 0) {
        pty.MapAs(kPort);
        sms.m_nComPort = kPort;
        sms.m_nResend = resend;
        sms.SetTimings({400, 400, 10, 50, kSecondMs});
        sms.SetOwner(&owner, WM_SMS_STATUS);
    }
    ~Rig() { sms.Shutdown(); }

    PtyPair pty;
    GsmModemSim modem{pty};
    CAlarmSms sms;
};

long long MsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

QList<QByteArray> Pdus(const QList<QByteArray>& received) {
    QList<QByteArray> pdus;
    for (const QByteArray& line : received)
        if (!line.startsWith("AT"))
            pdus.append(line);
    return pdus;
}

struct AlarmSmsTest : ::testing::Test {
    size_t StatusCount() const { return owner.Of(WM_SMS_STATUS).size(); }
    bool PumpStatus(size_t count) {
        return owner.PumpUntil([&] { return StatusCount() >= count; }, kWaitMs);
    }

    TempProgramFolder folder;
    MessageLog owner;
};

} // namespace

// Rule: opening reads the centre number as the modem reports it; a text
// goes out after AT and AT+CMGF=0 as AT+CMGS=<octets> and the UCS-2 PDU,
// ended by Ctrl-Z and CR, whether or not the modem echoes the commands.
TEST_F(AlarmSmsTest, SendsChineseTextAsUcs2Pdu) {
    const struct {
        const char* name;
        bool echo;
        QByteArray centreAnswer;
        QByteArray centre;
        QByteArray centreField;
    } cases[] = {
        {"echo, China", true, "\r\n+CSCA: \"+8611122233300\",145\r\n\r\nOK\r\n", "+8611122233300",
         "0891681121223303F0"},
        {"no echo, abroad", false, "\r\n+CSCA: \"+447785016005\",145\r\n\r\nOK\r\n", "+447785016005",
         "0791447758100650"},
        {"no echo, national", false, "\r\n+CSCA: \"11122233300\",129\r\n\r\nOK\r\n", "11122233300",
         "0891681121223303F0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        owner.entries.clear();
        Rig rig(owner);
        rig.modem.SetEcho(c.echo);
        rig.modem.SetCentreAnswer(c.centreAnswer);
        ASSERT_TRUE(rig.sms.Start(true));
        EXPECT_TRUE(rig.sms.IsRunning());
        EXPECT_EQ(rig.sms.CentreNumber(), c.centre);
        ASSERT_TRUE(rig.sms.AddMessage(QStringLiteral("发热报警"), kPhone));
        EXPECT_EQ(rig.sms.StatusText(), QStringLiteral("加入短信发送链表11122233344"));
        ASSERT_TRUE(rig.modem.WaitReceived(6, kWaitMs));
        const QList<QByteArray> expected = {
            "AT", "AT+CSCA?", "AT", "AT+CMGF=0", "AT+CMGS=23",
            c.centreField + "11000D91681121223343F4000800" "08" "53D170ED62A58B66",
        };
        EXPECT_EQ(rig.modem.Received(), expected);
        ASSERT_TRUE(PumpStatus(1));
        owner.PumpUntil([] { return false; }, 200);
        EXPECT_EQ(StatusCount(), 1u) << "a sent text posts no failure";
        EXPECT_EQ(rig.sms.ErrorCode(), CAlarmSms::NoError);
    }
}

// Rule: a text longer than one SMS goes out as the parts of one
// concatenated SMS, each announced by its own AT+CMGS; when a part fails,
// the retry sends only the parts still missing, under the same reference.
TEST_F(AlarmSmsTest, LongTextGoesOutInPartsAndARetrySendsOnlyTheMissingOnes) {
    Rig rig(owner, 1);
    ASSERT_TRUE(rig.sms.Start(true));
    rig.modem.QueueReplies("PDU", {Reply::Normal, Reply::Error});
    const QString text = QString(61, QLatin1Char('A')) + QStringLiteral("体温37.5超过阈值");
    ASSERT_EQ(text.size(), 71);
    ASSERT_TRUE(rig.sms.AddMessage(text, kPhone));
    ASSERT_TRUE(rig.modem.WaitReceived(2 + 6 + 4, kWaitMs));
    const QList<QByteArray> received = rig.modem.Received();
    const QList<QByteArray> commands = {"AT", "AT+CMGF=0", "AT+CMGS=155", "AT+CMGS=29",
                                        "AT", "AT+CMGF=0", "AT+CMGS=29"};
    QList<QByteArray> sentCommands;
    for (const QByteArray& line : received.mid(2))
        if (line.startsWith("AT"))
            sentCommands.append(line);
    EXPECT_EQ(sentCommands, commands);
    const QList<QByteArray> pdus = Pdus(received);
    ASSERT_EQ(pdus.size(), 3);
    EXPECT_EQ(pdus[0].mid(18, 2), QByteArray("51"));
    EXPECT_EQ(pdus[0].mid(46, 14), QByteArray("8C" "050003" "00" "02" "01"));
    EXPECT_EQ(pdus[1].mid(46), QByteArray("0E" "050003" "00" "02" "02" "8D858FC79608503C")); // 超过阈值
    EXPECT_EQ(pdus[2], pdus[1]);
}

// Rule: a port that does not open is error 3; a modem that does not answer
// OK to AT or AT+CSCA?, or gives no usable centre number, is error 1.
TEST_F(AlarmSmsTest, OpenFailuresGiveTheirCodes) {
    const struct {
        const char* name;
        QByteArray key;
        Reply reply;
        QByteArray centreAnswer;
        int code;
    } cases[] = {
        {"AT silent", "AT", Reply::Silent, {}, CAlarmSms::ModemError},
        {"AT error", "AT", Reply::Error, {}, CAlarmSms::ModemError},
        {"CSCA error", "AT+CSCA?", Reply::Error, {}, CAlarmSms::ModemError},
        {"CSCA flood", "AT+CSCA?", Reply::Flood, {}, CAlarmSms::ModemError},
        {"no centre", "", Reply::Normal, "\r\nOK\r\n", CAlarmSms::ModemError},
        {"cut centre", "", Reply::Normal, "\r\n+CSCA: \"+86111\r\nOK\r\n", CAlarmSms::ModemError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(owner);
        if (!c.key.isEmpty())
            rig.modem.SetReply(c.key, c.reply);
        if (!c.centreAnswer.isEmpty())
            rig.modem.SetCentreAnswer(c.centreAnswer);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(rig.sms.Start(true));
        EXPECT_LT(MsSince(start), 3000);
        EXPECT_EQ(rig.sms.ErrorCode(), c.code);
        EXPECT_FALSE(rig.sms.IsRunning());
        EXPECT_EQ(rig.sms.StartFailureTexts(),
                  QStringList({QStringLiteral("手机模块通信错误"), QStringLiteral("在手机短信基本设置中点应用后重试")}));
    }
    CIniFile(folder.File("serial.ini")).WriteString("SERIAL", "COM9", folder.File("no-such-tty"));
    CAlarmSms sms;
    sms.m_nComPort = 9;
    EXPECT_FALSE(sms.Start(true));
    EXPECT_EQ(sms.ErrorCode(), CAlarmSms::PortFailed);
    EXPECT_EQ(sms.StartFailureTexts(),
              QStringList({QStringLiteral("手机短信报警启动串口失败"), QStringLiteral("在手机短信基本设置中点应用后重试")}));
}

// Rule: each step of the send dialogue fails with its own code and status
// text: 1 for ERROR (or an answer that overruns its buffer), 2 for silence.
TEST_F(AlarmSmsTest, SendFailuresGiveTheirStatusTexts) {
    const struct {
        QByteArray key;
        Reply reply;
        int code;
        QString status;
    } cases[] = {
        {"AT", Reply::Error, 1, QStringLiteral("AT错误")},
        {"AT", Reply::Silent, 2, QStringLiteral("AT超时")},
        {"AT", Reply::Flood, 1, QStringLiteral("AT错误")},
        {"AT+CMGF=0", Reply::Error, 1, QStringLiteral("AT+CMGF=0错误")},
        {"AT+CMGF=0", Reply::Silent, 2, QStringLiteral("AT+CMGF=0超时")},
        {"AT+CMGS", Reply::Error, 1, QStringLiteral("AT+CMGS=错误")},
        {"AT+CMGS", Reply::Silent, 2, QStringLiteral("AT+CMGS=超时")},
        {"PDU", Reply::Error, 1, QStringLiteral("发送到11122233344失败")},
        {"PDU", Reply::Silent, 2, QStringLiteral("手机模块超时发送信息超时")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status.toStdString());
        owner.entries.clear();
        Rig rig(owner);
        ASSERT_TRUE(rig.sms.Start(true));
        rig.modem.SetReply(c.key, c.reply);
        ASSERT_TRUE(rig.sms.AddMessage("AB", kPhone));
        ASSERT_TRUE(PumpStatus(2)) << "queued, then failed";
        EXPECT_EQ(rig.sms.ErrorCode(), c.code);
        EXPECT_EQ(rig.sms.StatusText(), c.status);
        EXPECT_EQ(owner.Of(WM_SMS_STATUS)[1].wParam, 1);
    }
}

// Rule: an unplugged modem times out like a silent one, without hanging the
// sender or its stop.
TEST_F(AlarmSmsTest, UnpluggedModemTimesOut) {
    Rig rig(owner);
    ASSERT_TRUE(rig.sms.Start(true));
    rig.modem.Unplug();
    ASSERT_TRUE(rig.sms.AddMessage("AB", kPhone));
    ASSERT_TRUE(PumpStatus(2));
    EXPECT_EQ(rig.sms.ErrorCode(), CAlarmSms::ModemTimeout);
    EXPECT_EQ(rig.sms.StatusText(), QStringLiteral("AT超时"));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(rig.sms.Start(false));
    EXPECT_LT(MsSince(start), 1000);
    EXPECT_FALSE(rig.sms.IsRunning());
}

// Rule: a failed text is tried again after the send interval, also when no
// other text is queued, until it has been tried resend count + 1 times.
TEST_F(AlarmSmsTest, FailedTextsAreRetriedAfterTheSendInterval) {
    const struct {
        const char* name;
        int resend;
        QList<Reply> replies; // of the PDUs in turn; then OK
        int attempts;
        size_t statuses; // the queuing and each failure
    } cases[] = {
        {"fails, one retry", 1, {Reply::Error, Reply::Error, Reply::Error}, 2, 3},
        {"fails, no retry", 0, {Reply::Error, Reply::Error}, 1, 2},
        {"fails once", 3, {Reply::Silent}, 2, 2},
    };
    constexpr int kIntervalSecs = 3;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        owner.entries.clear();
        Rig rig(owner, c.resend);
        rig.sms.m_nSendInterval = kIntervalSecs;
        ASSERT_TRUE(rig.sms.Start(true));
        rig.modem.QueueReplies("PDU", c.replies);
        ASSERT_TRUE(rig.sms.AddMessage("AB", kPhone));
        ASSERT_TRUE(rig.modem.WaitReceived(2 + 4, kWaitMs));
        const auto first = std::chrono::steady_clock::now();
        if (c.attempts > 1) {
            ASSERT_TRUE(rig.modem.WaitReceived(2 + 4 * c.attempts, kWaitMs));
            EXPECT_GE(MsSince(first), kIntervalSecs * kSecondMs - 100) << "the retry waits for the interval";
        }
        ASSERT_TRUE(PumpStatus(c.statuses));
        owner.PumpUntil([] { return false; }, 3 * kIntervalSecs * kSecondMs);
        EXPECT_EQ(Pdus(rig.modem.Received()).size(), c.attempts);
        EXPECT_EQ(StatusCount(), c.statuses);
    }
}

// Rule: texts queued while the sender is stopped are refused with code 6,
// and the status is still posted.
TEST_F(AlarmSmsTest, QueuingWhileStoppedIsRefused) {
    CAlarmSms sms;
    sms.SetOwner(&owner, WM_SMS_STATUS);
    EXPECT_FALSE(sms.AddMessage("AB", kPhone));
    EXPECT_EQ(sms.ErrorCode(), CAlarmSms::NotRunning);
    EXPECT_TRUE(sms.StartFailureTexts().isEmpty()) << "only port and modem failures are told";
    EXPECT_EQ(sms.StatusText(), QStringLiteral("加入短信发送链表11122233344"));
    ASSERT_TRUE(PumpStatus(1));
    EXPECT_EQ(owner.Of(WM_SMS_STATUS)[0].wParam, 1);
    EXPECT_EQ(owner.Of(WM_SMS_STATUS)[0].lParam, 0);
}

// Rule: stopping cuts a long wait for the modem short.
TEST_F(AlarmSmsTest, StopDuringALongWaitReturnsAtOnce) {
    Rig rig(owner);
    rig.sms.SetTimings({400, 20000, 10, 50, kSecondMs});
    ASSERT_TRUE(rig.sms.Start(true));
    rig.modem.SetReply("PDU", Reply::Silent);
    ASSERT_TRUE(rig.sms.AddMessage("AB", kPhone));
    ASSERT_TRUE(rig.modem.WaitReceived(6, kWaitMs));
    const auto start = std::chrono::steady_clock::now();
    rig.sms.Shutdown();
    EXPECT_LT(MsSince(start), 1000);
    EXPECT_FALSE(rig.sms.IsRunning());
}

// [races] Rule: texts queued from several threads all go out, each once.
TEST_F(AlarmSmsTest, TextsQueuedFromSeveralThreadsAllGoOut) {
    Rig rig(owner);
    rig.sms.SetTimings({2000, 2000, 0, 0, kSecondMs});
    ASSERT_TRUE(rig.sms.Start(true));
    constexpr int kThreads = 4, kTexts = 5;
    std::vector<std::thread> queuers;
    for (int t = 0; t < kThreads; ++t)
        queuers.emplace_back([&, t] {
            for (int i = 0; i < kTexts; ++i)
                rig.sms.AddMessage(QString::number(t * 10 + i), kPhone);
        });
    for (std::thread& queuer : queuers)
        queuer.join();
    ASSERT_TRUE(rig.modem.WaitReceived(2 + 4 * kThreads * kTexts, kWaitMs));
    QSet<QByteArray> texts;
    for (const QByteArray& pdu : Pdus(rig.modem.Received()))
        texts.insert(pdu.mid(48));
    EXPECT_EQ(texts.size(), kThreads * kTexts);
}
