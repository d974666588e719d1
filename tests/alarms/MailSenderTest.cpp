/*
 * Runs the mail sender against a test SMTP server and checks what reaches that server and what
 * reaches the system log. The fixture holds the settings, the log and a temporary folder. A test
 * puts the server's port into the settings, starts a sender on them, posts items, and stops or
 * destroys the sender before it judges the recorded sessions. Helper functions take a received
 * mail apart, decoding its subject and MIME parts, and read the log files back as records. One
 * test gets its snapshot from the simulated site, so a real captured picture travels the whole way
 * into an attachment.
 */
#include "support/TestSmtpServer.h"

#include "alarms/MailSender.h"
#include "common/Lang.h"
#include "common/SysLogContext.h"
#include "common/SysLogRecord.h"
#include "common/SysLogWriter.h"
#include "common/TextCodec.h"
#include "model/SysParam.h"
#include "platform/ravelink/Ravelink.h"
#include "platform/sim/SimServer.h"
#include "platform/sim/SimSite.h"
#include "support/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <thread>

namespace {

using namespace std::chrono_literals;

// FeverEvery is 0 here; the fever that the tests wait for is injected by CaptureFeverPicture. Two
// channels with one thermal make index 1, the second channel, the one to open for the thermal
// stream.
const char* kFeverSite =
    "[Site]\r\nConnectTime=300\r\nLinkTime=20\r\n"
    "[Server1]\r\nName=Gate\r\nAddress=10.1.0.5\r\nPort=5050\r\nUser=admin\r\nPassword=secret\r\n"
    "Channels=2\r\nThermalChannels=1\r\nFeverEvery=0\r\n";

// Gives the log writer fixed answers, so no operator has to be logged in and no settings have to
// be loaded.
class TestLogContext : public ISysLogContext {
public:
    int LogSizeMb() const override { return 5; }
    QString OperatorName() const override { return QStringLiteral("op"); }
};

// One MIME part: its header block and its decoded content.
struct MimePart {
    QByteArray headers;
    QByteArray content;
};

// Returns the first line that starts with the name and a colon, in any letter case, or empty bytes
// when there is none; an absent header and an empty one look the same. A folded header yields its
// first line only. The name goes into the pattern unescaped, so it must hold no regular expression
// characters.
QByteArray HeaderValue(const QByteArray& data, const char* name)
{
    const QRegularExpression pattern(QStringLiteral("^%1: *(.*)$").arg(QLatin1String(name)),
                                     QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    // Trimming also drops a carriage return caught at the end of the line.
    return pattern.match(QString::fromUtf8(data)).captured(1).trimmed().toUtf8();
}

// Splits a multipart mail at its boundary and decodes each part as base64, the text part included,
// so a part sent in another encoding would come out garbled. A part with no delimiter after it
// ends the search and is left out.
std::vector<MimePart> Parts(const QByteArray& data)
{
    const QRegularExpression boundaryPattern(QStringLiteral("boundary=\"?([^\";\\r\\n]+)"));
    // Delimiter lines in the body carry two dashes in front of the boundary value given in the
    // header.
    const QByteArray boundary = "--" + boundaryPattern.match(QString::fromUtf8(data)).captured(1).toUtf8();
    std::vector<MimePart> parts;
    QByteArray rest = data;
    // Requiring a line break right after the boundary picks the delimiters that open a part; the
    // closing one has two more dashes there and does not match.
    qsizetype at = rest.indexOf(boundary + "\r\n");
    while (at >= 0) {
        const qsizetype start = at + boundary.size() + 2;
        // The line break before a delimiter belongs to the delimiter, so it is kept out of the
        // part.
        const qsizetype next = rest.indexOf("\r\n" + boundary, start);
        if (next < 0)
            break;
        const QByteArray part = rest.mid(start, next - start);
        // The first blank line separates headers from content; the 4 added below skips its two
        // line breaks.
        const qsizetype split = part.indexOf("\r\n\r\n");
        QByteArray body = part.mid(split + 4);
        body.replace("\r\n", "");
        parts.push_back({part.left(split), QByteArray::fromBase64(body)});
        // Adding 2 steps over the line break to the delimiter that ended this part, as it may open
        // the next one. After the last part it is the closing delimiter, so the search gives -1
        // and the loop ends.
        at = rest.indexOf(boundary + "\r\n", next + 2);
    }
    return parts;
}

// Decodes a subject sent as a single base64 encoded word and returns any other value as it stands.
QByteArray DecodedSubject(const QByteArray& data)
{
    const QByteArray value = HeaderValue(data, "Subject");
    if (!value.startsWith("=?UTF-8?B?"))
        return value;
    // The prefix is 10 characters and the closing mark 2, hence 12 in all. A four-character
    // Chinese subject is 12 bytes of UTF-8 and 16 base64 characters, so the value is 28 long and
    // 16 are taken from position 10.
    return QByteArray::fromBase64(value.mid(10, value.size() - 12));
}

// MAILPORT is left to the tests, because the server's port is known only once it has been created.
class MailSenderTest : public ::testing::Test {
protected:
    MailSenderTest() : m_log(m_context) {
        QDir().mkpath(m_folder.File(QStringLiteral("logs")));
        m_log.SetLogFolder(m_folder.File(QStringLiteral("logs")));
        m_params.MAILSERVER = QStringLiteral("127.0.0.1");
        m_params.MAILUSER = QStringLiteral("alarm@site.test");
        m_params.MAILPASSWORD = QStringLiteral("Pa55-word");
        m_params.MAILTO = QStringLiteral("guard@site.test, chief@site.test");
        m_params.MAILCC = QStringLiteral("desk@site.test");
        m_params.MAILSUBJECT = QStringLiteral("体温报警");
        m_params.LOGSAVE = 1;
    }

    // Settings must be changed before this call, since the sender is built from them here. The
    // sender holds a pointer to the fixture's log and must not outlive the fixture. A failed start
    // is reported, yet the sender is still returned.
    std::unique_ptr<CMailSender> StartSender(int timeoutMs = 5000) {
        CMailSender::Options options;
        options.paceMs = 50;
        options.timeoutMs = timeoutMs;
        options.log = &m_log;
        auto sender = std::make_unique<CMailSender>(m_params, options);
        EXPECT_TRUE(sender->Start());
        return sender;
    }
    static std::unique_ptr<ALARM_MAIL_ITEM> Item(const QString& text, const QString& attachment = {}) {
        auto item = std::make_unique<ALARM_MAIL_ITEM>();
        item->strText = text;
        item->strAttachment = attachment;
        return item;
    }
    // Reads every log file as a plain row of fixed-size records; a file that cannot be opened is
    // skipped.
    std::vector<SYSLOG_RECORD> LogRecords() {
        std::vector<SYSLOG_RECORD> records;
        for (const QString& name : QDir(m_log.LocalFolder()).entryList({QStringLiteral("*.log")})) {
            QFile file(m_log.LocalFolder() + QLatin1Char('/') + name);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = file.readAll();
            // Stops when less than a whole record is left, so a cut-off tail is never read past
            // its end.
            for (qsizetype at = 0; at + qsizetype(sizeof(SYSLOG_RECORD)) <= bytes.size(); at += sizeof(SYSLOG_RECORD)) {
                SYSLOG_RECORD record;
                // Copying avoids reading a record through a pointer that may not be aligned for
                // it.
                std::memcpy(&record, bytes.constData() + at, sizeof record);
                records.push_back(record);
            }
        }
        return records;
    }
    // The picture of the thermal channel when the site reports a fever there.
    QString CaptureFeverPicture() {
        m_folder.Write(QStringLiteral("site.ini"), QByteArray(kFeverSite));
        CSimSite::Instance().Load(m_folder.File(QStringLiteral("site.ini")));
        // Atomic, so the callback may store the value from another thread while the loop below
        // reads it.
        std::atomic<int> fever{0};
        RAVEL_OPEN_RECORD record;
        record.serverName = "Gate";
        record.user = "admin";
        record.password = "secret";
        record.channel = 1;
        // The lambda captures nothing, which lets it convert to a plain function pointer; the
        // counter reaches it through the user pointer instead.
        record.messageCallback = [](int, int type, int value, void* user) {
            if (type == RAVEL_EVENT_HIGH_TEMP)
                static_cast<std::atomic<int>*>(user)->store(value);
        };
        record.messageUser = &fever;
        const int stream = RAVEL_ClientStart("10.1.0.5", &record, 5050, RAVEL_STREAM_THERMAL);
        const QString path = m_folder.File(QStringLiteral("AlarmCapTemp/fever.bmp"));
        QDir().mkpath(m_folder.File(QStringLiteral("AlarmCapTemp")));
        // Generous deadlines: the link and the first frame are slow on a loaded machine.
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (!fever && std::chrono::steady_clock::now() < deadline) {
            // Injected again on every round, since an event sent before the stream is connected
            // may reach nobody. The value is a channel bit: 1 << 1 is 2, for channel index 1.
            CSimSite::Instance().Server(QStringLiteral("Gate"))->InjectEvent(RAVEL_EVENT_HIGH_TEMP, 1 << 1);
            std::this_thread::sleep_for(30ms);
        }
        EXPECT_EQ(fever.load(), 1 << 1);
        int captured = 0;
        // Tried until a picture can be taken, within what remains of the same 30 seconds that the
        // fever wait used.
        while (!(captured = RAVEL_ClientCapturePicture(stream, QFile::encodeName(path).constData())) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(30ms);
        EXPECT_EQ(captured, 1);
        // The stream has to stop before this function returns, because its callback writes to the
        // local fever variable.
        RAVEL_ClientStop(stream);
        return path;
    }
    void TearDown() override {
        // The client lets go of its connections before the site they lead to is unloaded.
        RAVEL_ClientCleanup();
        CSimSite::Instance().Unload();
    }

    TempProgramFolder m_folder;
    // Declared before the log, which is constructed from it; members are built in this order and
    // destroyed in reverse.
    TestLogContext m_context;
    CSysLogWriter m_log;
    CSysParam m_params;
};

// A fever alarm goes out as one mail per item: the login, the sender, the
// To (two, from one comma-separated setting) and Cc recipients, the
// subject, the item's text as body and the snapshot as attachment; an item
// without a picture has the text part only.
TEST_F(MailSenderTest, FeverAlarmMailsItsSnapshot)
{
    const QString picture = CaptureFeverPicture();
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pictureBytes = file.readAll();
    ASSERT_FALSE(pictureBytes.isEmpty());
    // Declared before the sender, so that the sender is destroyed first and the server outlives
    // its connections.
    TestSmtpServer server;
    m_params.MAILPORT = uint16_t(server.Port());
    auto sender = StartSender();
    ASSERT_TRUE(sender->Post(Item(QStringLiteral("大门:CH2, 高温报警"), picture)));
    ASSERT_TRUE(sender->Post(Item(QStringLiteral("Gate:CH1, motion"))));
    ASSERT_TRUE(server.WaitForMails(2, 10s));
    sender->Stop();

    const std::vector<TestSmtpServer::Session> mails = server.Mails();
    ASSERT_EQ(mails.size(), 2u);
    for (const TestSmtpServer::Session& mail : mails) {
        EXPECT_EQ(mail.user, "alarm@site.test");
        EXPECT_EQ(mail.password, "Pa55-word");
        EXPECT_EQ(mail.from, "alarm@site.test");
        // The envelope names the two To recipients and then the Cc one, although the headers keep
        // them apart.
        EXPECT_EQ(mail.recipients, (QList<QByteArray>{"guard@site.test", "chief@site.test", "desk@site.test"}));
        EXPECT_EQ(QString::fromUtf8(DecodedSubject(mail.data)), QStringLiteral("体温报警"));
        EXPECT_EQ(HeaderValue(mail.data, "To"), "guard@site.test, chief@site.test");
        EXPECT_EQ(HeaderValue(mail.data, "Cc"), "desk@site.test");
    }
    const std::vector<MimePart> fever = Parts(mails[0].data);
    ASSERT_EQ(fever.size(), 2u);
    EXPECT_EQ(QString::fromUtf8(fever[0].content), QStringLiteral("大门:CH2, 高温报警"));
    EXPECT_TRUE(fever[1].headers.contains("filename=\"fever.bmp\""));
    EXPECT_EQ(fever[1].content, pictureBytes);
    const std::vector<MimePart> motion = Parts(mails[1].data);
    ASSERT_EQ(motion.size(), 1u);
    EXPECT_EQ(motion[0].content, "Gate:CH1, motion");
    // LOGSAVE is on in this test, so an empty log shows that no failure was recorded.
    EXPECT_TRUE(LogRecords().empty());
}

// What a failing or missing mail server leaves: a log record of text 474
// with the server's reply (never the password) while LOGSAVE is on, no mail,
// and an answer within the bounded wait; unconfigured mail tries nothing.
TEST_F(MailSenderTest, FailuresAreLoggedAndTheItemDropped)
{
    struct Case {
        const char* name;
        TestSmtpServer::Mode mode;
        std::function<void(CSysParam&, int port)> setUp;
        bool logged;
        const char* reply; // part of the logged text
        // A sender connects once at its start and once for the item, which makes 2; a refused
        // login still counts as a session.
        size_t sessions;   // sessions the server saw
    };
    const Case cases[] = {
        {"login refused", TestSmtpServer::Mode::RefuseLogin, [](CSysParam& p, int port) { p.MAILPORT = uint16_t(port); },
         true, "535 5.7.8", 2},
        {"login refused, log off", TestSmtpServer::Mode::RefuseLogin,
         [](CSysParam& p, int port) {
             p.MAILPORT = uint16_t(port);
             p.LOGSAVE = 0;
         },
         false, "", 2},
        {"server unreachable", TestSmtpServer::Mode::Accept, [](CSysParam& p, int) { p.MAILPORT = 1; }, true,
         "127.0.0.1", 0},
        {"no recipients", TestSmtpServer::Mode::Accept,
         [](CSysParam& p, int port) {
             p.MAILPORT = uint16_t(port);
             // The Cc setting still holds a recipient from the fixture, so this case shows that an
             // empty To is enough to leave the item unsent.
             p.MAILTO = QString();
         },
         false, "", 1}, // the connection at the start only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so the log and the settings that an earlier case changed
        // are put back first.
        m_log.DeleteAllLogs();
        m_params.LOGSAVE = 1;
        m_params.MAILTO = QStringLiteral("guard@site.test");
        TestSmtpServer server(c.mode);
        c.setUp(m_params, server.Port());
        const auto started = std::chrono::steady_clock::now();
        auto sender = StartSender();
        ASSERT_TRUE(sender->Post(Item(QStringLiteral("Gate:CH1, motion"))));
        // Leaves time, at a pace of 50 ms, for the item to be tried; a sender destroyed sooner
        // could drop it while still queued, and the session and record counts would fall short.
        std::this_thread::sleep_for(500ms);
        sender.reset();
        EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
        EXPECT_TRUE(server.Mails().empty());
        EXPECT_EQ(server.Sessions().size(), c.sessions);
        const std::vector<SYSLOG_RECORD> records = LogRecords();
        ASSERT_EQ(records.size(), c.logged ? 2u : 0u); // at the start and for the item
        for (const SYSLOG_RECORD& record : records) {
            EXPECT_EQ(record.type, 0);
            EXPECT_EQ(TextCodec::DecodeField(record.name, sizeof record.name), GetLangString(474));
            const QString text = TextCodec::DecodeField(record.text, sizeof record.text);
            EXPECT_TRUE(text.contains(QLatin1String(c.reply))) << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("Pa55")));
            // SMTP logins carry the password in base64, so that form must be missing from the log
            // as well as the plain one.
            EXPECT_FALSE(text.contains(QString::fromLatin1(QByteArray("Pa55-word").toBase64())));
        }
    }
}

// Line breaks inside the address settings or the snapshot's file name stay
// inside their field: they add no command, recipient or header to the mail.
TEST_F(MailSenderTest, LineBreaksInAddressesAndFileNamesAddNothing)
{
    const QString picture = m_folder.File(QStringLiteral("shot\r\nX-Injected: 1.bmp"));
    m_folder.Write(QStringLiteral("shot\r\nX-Injected: 1.bmp"), QByteArray("BM"));
    TestSmtpServer server;
    m_params.MAILPORT = uint16_t(server.Port());
    m_params.MAILUSER = QStringLiteral("alarm@site.test\r\nBcc: spy@evil.test");
    m_params.MAILTO = QStringLiteral("guard@site.test\r\nRCPT TO:<spy@evil.test>");
    m_params.MAILCC = QStringLiteral("desk@site.test\nRCPT TO:<spy@evil.test>");
    auto sender = StartSender();
    ASSERT_TRUE(sender->Post(Item(QStringLiteral("Gate:CH1, motion"), picture)));
    // The result is not checked, because refusing to send such a mail would also satisfy the rule;
    // the check for a session below makes sure that something was tried.
    server.WaitForMails(1, 3s);
    sender.reset();
    ASSERT_FALSE(server.Sessions().empty());
    for (const TestSmtpServer::Session& session : server.Sessions()) {
        // One recipient from To and one from Cc are the most that these settings may yield.
        EXPECT_LE(session.recipients.size(), 2) << session.recipients.join(' ').constData();
        EXPECT_FALSE(session.recipients.contains("spy@evil.test"));
        // The words may survive inside a field's text; they would form a header only at the start
        // of a line.
        EXPECT_FALSE(session.data.contains("\nBcc:"));
        EXPECT_FALSE(session.data.contains("\nX-Injected:"));
    }
}

// STARTTLS is asked for where the server offers it; a server that then
// cannot start TLS still gets the mail in plain.
TEST_F(MailSenderTest, AsksForStartTlsWhereOffered)
{
    // The second mode is the counter-check: a server that does not offer STARTTLS must not be
    // asked for it in any session.
    for (const auto mode : {TestSmtpServer::Mode::OfferTls, TestSmtpServer::Mode::Accept}) {
        TestSmtpServer server(mode);
        m_params.MAILPORT = uint16_t(server.Port());
        auto sender = StartSender();
        ASSERT_TRUE(sender->Post(Item(QStringLiteral("Gate:CH1, motion"))));
        ASSERT_TRUE(server.WaitForMails(1, 10s));
        sender.reset();
        for (const TestSmtpServer::Session& session : server.Sessions())
            EXPECT_EQ(session.askedTls, mode == TestSmtpServer::Mode::OfferTls);
    }
}

// A mail server that never answers holds the sender no longer than the
// timeout, and items still queued at the stop are freed unsent.
TEST_F(MailSenderTest, MuteServerIsWaitedForBoundedlyAndQueuedItemsAreDropped)
{
    TestSmtpServer server(TestSmtpServer::Mode::Mute);
    m_params.MAILPORT = uint16_t(server.Port());
    const auto started = std::chrono::steady_clock::now();
    auto sender = StartSender(800);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(sender->Post(Item(QStringLiteral("Gate:CH1, motion"))));
    sender->Stop();
    // Waiting out the timeout at the start and for each of the three items would take 4 times 800
    // ms, or 3.2 s, so the limit of 3 s also shows that the queue is not worked off at the stop.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
    // After the stop the sender takes no more items, and the caller learns it from the result.
    EXPECT_FALSE(sender->Post(Item(QStringLiteral("late"))));
    EXPECT_TRUE(server.Mails().empty());
}

} // namespace
