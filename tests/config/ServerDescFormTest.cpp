#include "ConfigSite.h"
#include "common/Lang.h"
#include "config/ServerDescForm.h"
#include "model/TermData.h"
#include "model/TermServer.h"

#include <gtest/gtest.h>

// The add-server dialog's entries: every field checked in the dialog's
// order, lengths in encoded bytes, then the server asked.

namespace {

using Form = ServerDescForm;

class ServerDescFormTest : public ConfigSite {
protected:
    void SetUp() override
    {
        ConfigSite::SetUp();
        CTermData* group = tree.AddGroup(nullptr, QStringLiteral("G"));
        auto server = std::make_unique<CTermServer>();
        server->m_strName = QStringLiteral("Taken");
        server->m_strAddress = QStringLiteral("10.1.0.9");
        server->m_wPort = 3000;
        listed = group->m_listServers.emplace_back(std::move(server)).get();
    }

    Form Filled(const QString& name, const QString& address = QStringLiteral("10.1.0.6")) const
    {
        Form form = Form::ForAdd(tree);
        form.strName = name;
        form.strAddress = address;
        form.strPort = QStringLiteral("3001");
        form.strUser = QStringLiteral("admin");
        form.strPassword = QStringLiteral("admin");
        return form;
    }

    CRecGroup tree;
    CTermServer* listed = nullptr;
};

// The first failing check names its field and text; names are counted in
// encoded bytes and refuse the characters a path cannot hold before the
// address is looked at.
TEST_F(ServerDescFormTest, ChecksFieldsInOrder)
{
    const struct {
        const char* label;
        QString name, address, port, user, password;
        int control;   // 0: accepted
        unsigned text; // 0: the length or number message
    } cases[] = {
        {"19 bytes", QString(19, QLatin1Char('n')), "a", "1", "u", "p", 0, 0},
        {"20 bytes", QString(20, QLatin1Char('n')), "a", "1", "u", "p", Form::kNameEdit, 0},
        {"9 Chinese + 1", QStringLiteral("大门大门大门大门大x"), "a", "1", "u", "p", 0, 0},
        {"10 Chinese", QStringLiteral("大门大门大门大门大门"), "a", "1", "u", "p", Form::kNameEdit, 0},
        {"empty name", "", "a", "1", "u", "p", Form::kNameEdit, 148},
        {"slash before address", "a/b", "", "1", "u", "p", Form::kNameEdit, 867},
        {"bar", "a|b", "a", "1", "u", "p", Form::kNameEdit, 867},
        {"control", QStringLiteral("a\tb"), "a", "1", "u", "p", Form::kNameEdit, 867},
        {"empty address", "n", "", "1", "u", "p", Form::kAddressEdit, 149},
        {"long address", "n", QString(41, QLatin1Char('a')), "1", "u", "p", Form::kAddressEdit, 0},
        {"empty user", "n", "a", "1", "", "p", Form::kUserEdit, 150},
        {"empty password", "n", "a", "1", "u", "", Form::kPasswordEdit, 151},
        {"password 41", "n", "a", "1", "u", QString(41, QLatin1Char('p')), Form::kPasswordEdit, 0},
        {"port 0", "n", "a", "0", "u", "p", Form::kPortEdit, 0},
        {"port 65535", "n", "a", "65535", "u", "p", 0, 0},
        {"port 65536", "n", "a", "65536", "u", "p", Form::kPortEdit, 0},
        {"port text", "n", "a", "30a", "u", "p", Form::kPortEdit, 0},
        {"taken name", "Taken", "a", "1", "u", "p", Form::kNameEdit, Form::kNameTakenText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Form form = Filled(c.name, c.address);
        form.strPort = c.port;
        form.strUser = c.user;
        form.strPassword = c.password;
        const std::optional<FIELD_ERROR> error = form.Check();
        EXPECT_EQ(error ? error->nControl : 0, c.control);
        if (error && c.text) {
            EXPECT_EQ(error->strMessage, GetLangString(c.text));
        }
    }
}

// Editing a server keeps its own name acceptable; another server's name is
// refused.
TEST_F(ServerDescFormTest, EditKeepsItsOwnName)
{
    Form edit = Form::ForEdit(tree, *listed);
    edit.strUser = edit.strPassword = QStringLiteral("x");
    EXPECT_FALSE(edit.Check());
    CTermServer other;
    other.m_strName = QStringLiteral("Other");
    other.m_wPort = 3000;
    Form rename = Form::ForEdit(tree, other);
    rename.strAddress = rename.strUser = rename.strPassword = QStringLiteral("x");
    rename.strName = QStringLiteral("Taken");
    ASSERT_TRUE(rename.Check());
    EXPECT_EQ(rename.Check()->strMessage, GetLangString(Form::kNameTakenText));
}

// OK asks the server: its channel count and at most 16 alarm inputs; a
// server that does not answer keeps the dialog open with text 153, a name
// the name server does not know with text 290.
TEST_F(ServerDescFormTest, ProbeTakesTheServersCounts)
{
    const struct {
        const char* label;
        const char* address;
        bool domain;
        unsigned text;
        int channels, alarmInputs;
    } cases[] = {
        {"answers", "10.1.0.6", false, 0, 4, 16},
        {"silent", "10.1.0.77", false, 153, -1, 16},
        {"unknown at the name server", "ddns.test", true, 290, -1, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Form form = Filled(QStringLiteral("New"), QString::fromLatin1(c.address));
        form.bDomain = c.domain;
        const std::optional<FIELD_ERROR> error = form.Accept();
        EXPECT_EQ(error ? error->strMessage : QString(), c.text ? GetLangString(c.text) : QString());
        EXPECT_EQ(form.Answered(), c.text == 0);
        EXPECT_EQ(form.nChannels, c.channels);
        EXPECT_EQ(form.nAlarmInputs, c.alarmInputs);
    }
}

// A URL stream is edited by its URL (up to 200 bytes) and not asked as a
// video server; the URL goes back into the URL field.
TEST_F(ServerDescFormTest, StreamEditTakesTheUrl)
{
    CTermServer stream;
    stream.m_nKind = CTermServer::kUrlStream;
    stream.m_strName = QStringLiteral("Cam");
    stream.m_strAddress = QStringLiteral("10.9.9.9");
    stream.m_strUrl = QStringLiteral("rtsp://10.9.9.9/live");
    stream.m_strUser = stream.m_strPassword = QStringLiteral("u");
    stream.m_wPort = 8000;
    Form form = Form::ForEdit(tree, stream);
    EXPECT_EQ(form.strAddress, stream.m_strUrl);
    form.strAddress = QStringLiteral("rtsp://10.9.9.9/") + QString(150, QLatin1Char('x'));
    EXPECT_FALSE(form.Accept());
    form.ApplyTo(stream);
    EXPECT_EQ(stream.m_strUrl, form.strAddress);
    EXPECT_EQ(stream.m_strAddress, "10.9.9.9");
}

} // namespace
