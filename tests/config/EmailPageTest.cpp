#include "StoredParams.h"
#include "config/EmailForm.h"
#include "model/SysParam.h"
#include "support/TempProgramFolder.h"
#include "support/TestSmtpServer.h"

#include <gtest/gtest.h>

// The e-mail page without its window: its checks, what sysparam.dat keeps,
// and the test mail sent with the typed values.

namespace {

EmailForm Typed(int port)
{
    EmailForm form;
    form.strServer = "127.0.0.1";
    form.strPort = QString::number(port);
    form.strUser = "alarm@example.com";
    form.strPassword = "pa55";
    form.strTo = "guard@example.com";
    form.strSubject = "Alarm";
    form.strInterval = "30";
    return form;
}

// Ports and intervals in range; no line break in subject or addresses.
TEST(EmailForm, CheckRefusesRangesAndLineBreaks)
{
    const struct {
        const char *port, *interval, *to, *subject;
        int control; // 0: accepted
    } cases[] = {
        {"25", "1", "a@b", "s", 0},
        {"65535", "60", "a@b,c@d", "s", 0},
        {"0", "30", "a@b", "s", EmailForm::kPortEdit},
        {"65536", "30", "a@b", "s", EmailForm::kPortEdit},
        {"25", "0", "a@b", "s", EmailForm::kIntervalEdit},
        {"25", "61", "a@b", "s", EmailForm::kIntervalEdit},
        {"25", "30", "a@b\r\nBcc: x@y", "s", EmailForm::kToEdit},
        {"25", "30", "a@b", "s\nX-Header: 1", EmailForm::kSubjectEdit},
    };
    for (const auto& c : cases) {
        EmailForm form = Typed(25);
        form.strPort = c.port;
        form.strInterval = c.interval;
        form.strTo = c.to;
        form.strSubject = c.subject;
        const auto error = form.Check();
        EXPECT_EQ(error ? error->nControl : 0, c.control) << c.port << "/" << c.interval << "/" << c.to;
    }
}

// What the page stores is what sysparam.dat gives back.
TEST(EmailForm, StoredValuesReadBackFromTheFile)
{
    TempProgramFolder folder;
    CSysParam params;
    EmailForm form = Typed(2525);
    form.enabled = true;
    form.needPassword = false;
    form.strCc = "boss@example.com";
    ASSERT_FALSE(form.ApplyTo(params));
    const std::unique_ptr<CSysParam> stored = ReadBack(params);
    const CSysParam& back = *stored;
    const EmailForm read = EmailForm::Load(back);
    EXPECT_TRUE(read.enabled);
    EXPECT_EQ(read.strPort, "2525");
    EXPECT_FALSE(read.needPassword);
    EXPECT_EQ(read.strPassword, "pa55");
    EXPECT_EQ(read.strCc, "boss@example.com");
    EXPECT_EQ(read.strSubject, "Alarm");
}

// Refusals before any connection: a host name, missing values, port 0.
TEST(EmailForm, TestMailRefusesBadSettingsBeforeConnecting)
{
    const struct {
        const char *server, *port, *to;
        bool badServer;
        const char* text;
    } cases[] = {
        {"mail.example.com", "25", "a@b", true, "IP地址格式有错!"},
        {"127.0.0.1", "0", "a@b", false, "参数填写有误!"},
        {"127.0.0.1", "25", "", false, "参数填写有误!"},
    };
    for (const auto& c : cases) {
        EmailForm form = Typed(25);
        form.strServer = c.server;
        form.strPort = c.port;
        form.strTo = c.to;
        const EmailForm::TEST_RESULT result = form.SendTestMail("Zandrel", 2000);
        EXPECT_FALSE(result.sent);
        EXPECT_EQ(result.badServer, c.badServer);
        EXPECT_EQ(result.text, QString::fromUtf8(c.text)) << c.server;
    }
}

// The test mail goes to To and, when given, Cc; the password only when the
// server needs one.
TEST(EmailForm, TestMailSendsThePasswordOnlyWhenNeeded)
{
    for (const bool needPassword : {true, false}) {
        TestSmtpServer server;
        EmailForm form = Typed(server.Port());
        form.needPassword = needPassword;
        form.plainLoginOnSameMachine = true; // the test server speaks no TLS
        const EmailForm::TEST_RESULT result = form.SendTestMail("Zandrel", 5000);
        EXPECT_TRUE(result.sent) << result.text.toStdString();
        EXPECT_EQ(result.text, "邮件发送成功!");
        ASSERT_TRUE(server.WaitForMails(1, std::chrono::seconds(5)));
        const auto mails = server.Mails();
        ASSERT_EQ(mails.size(), 1u);
        EXPECT_EQ(mails[0].recipients.size(), 1);
        for (const auto& session : server.Sessions())
            EXPECT_EQ(session.password, needPassword ? QByteArray("pa55") : QByteArray()) << needPassword;
    }
}

// A refused login shows the server's own reply.
TEST(EmailForm, TestMailShowsTheServersRefusal)
{
    TestSmtpServer server(TestSmtpServer::Mode::RefuseLogin);
    EmailForm form = Typed(server.Port());
    form.plainLoginOnSameMachine = true;
    const EmailForm::TEST_RESULT result = form.SendTestMail("Zandrel", 5000);
    EXPECT_FALSE(result.sent);
    EXPECT_FALSE(result.text.isEmpty());
    EXPECT_NE(result.text, "邮件发送成功!");
}

} // namespace
