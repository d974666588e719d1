#include "ConfigSite.h"
#include "common/Lang.h"
#include "config/DeviceManageForm.h"
#include "config/RTSPConfigDlg.h"
#include "config/StreamForm.h"
#include "controls/DialogControls.h"
#include "model/TermCamera.h"
#include "model/TermData.h"
#include "model/TermServer.h"

#include <QFile>
#include <QLineEdit>
#include <gtest/gtest.h>

// The stream dialog's rules without its window: names, URLs with
// credentials, the device address, the history file and the add command
// against a scripted probe.

namespace {

// Servers of the given names in one group.
class StreamFormTest : public ConfigSite {
protected:
    void WriteServers(const QStringList& names) const { WriteTree(QStringLiteral("P"), {"G=" + names.join(',')}); }
};

// A taken name gets the first free "_N"; the count goes on past 3000
// instead of returning a taken name.
TEST_F(StreamFormTest, UniqueNamesCountPastTheTakenOnes)
{
    QStringList names{"Cam", "Cam_1", "Door"};
    for (int n = 1; n <= 3001; ++n)
        names << QStringLiteral("Door_%1").arg(n);
    WriteServers(names);
    CDeviceManageForm form;
    form.Open();
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {{"Cam", "Cam_2"}, {"Free", "Free"}, {"Door", "Door_3002"}};
    for (const auto& c : cases)
        EXPECT_EQ(MakeUniqueServerName(&form.Tree(), c.name), c.expected) << c.name;
    EXPECT_EQ(MakeUniqueServerName(nullptr, "Cam"), "Cam");
}

// Device texts lose path and control characters and ".." before they name
// a folder.
TEST(StreamNames, CleanedOfPathCharacters)
{
    const struct {
        const char* text;
        const char* clean;
    } cases[] = {
        {"Gate 1", "Gate 1"},
        {"../../etc/passwd", "etcpasswd"},
        {"a\\b:c*d?e\"f<g>h|i", "abcdefghi"},
        {"cam\x01\x1f\x7f", "cam"},
        {"x....y", "xy"},
        {"a...b", "a.b"},
        {"..", ""},
        {"/./", ""},
        {"南门摄像机", "南门摄像机"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CleanServerName(QString::fromUtf8(c.text)), QString::fromUtf8(c.clean)) << c.text;
}

// Credentials typed into a URL are split off and decoded; built URLs encode
// every character of user and password that is not unreserved.
TEST(StreamUrls, CredentialsSplitAndEncoded)
{
    const struct {
        const char* url;
        const char* bare;
        const char* user;
        const char* password;
    } splits[] = {
        {"rtsp://admin:se%3Acret@10.0.0.2:554/live", "rtsp://10.0.0.2:554/live", "admin", "se:cret"},
        {"rtsp://u@p:x@host/a@b", "rtsp://host/a@b", "u@p", "x"},
        {"http://only@host", "http://host", "only", ""},
        {"rtsp://10.0.0.2/a@b", "rtsp://10.0.0.2/a@b", "", ""},
        {"no scheme", "no scheme", "", ""},
    };
    for (const auto& c : splits) {
        const STREAM_URL_PARTS parts = SplitUrlCredentials(c.url);
        EXPECT_EQ(parts.strUrl, c.bare) << c.url;
        EXPECT_EQ(parts.strUser, c.user) << c.url;
        EXPECT_EQ(parts.strPassword, c.password) << c.url;
    }
    EXPECT_EQ(UrlWithCredentials("rtsp://h/x", "a@b", "p:/ %?#"), "rtsp://a%40b:p%3A%2F%20%25%3F%23@h/x");
    const QString built = UrlWithCredentials("rtsp://h/x", QString::fromUtf8("用户"), "pw");
    const STREAM_URL_PARTS back = SplitUrlCredentials(built);
    EXPECT_EQ(back.strUser, QString::fromUtf8("用户"));
    EXPECT_EQ(back.strUrl, "rtsp://h/x");
}

// Only an rtsp URL with a dotted IPv4 host and a path gives an address; a
// URL made only of scheme prefixes is refused.
TEST(StreamUrls, AddressAndRefusal)
{
    const struct {
        const char* url;
        const char* address;
    } cases[] = {
        {"rtsp://10.0.0.2/live", "10.0.0.2"},
        {"rtsp://10.0.0.2:554/live", "10.0.0.2"},
        {"rtsp://camera.local/live", ""},
        {"rtsp://u:p@10.0.0.2/live", ""},
        {"rtsp://10.0.0.2", ""},
        {"http://10.0.0.2/live", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExtractDeviceAddress(c.url), c.address) << c.url;
    for (const char* refused : {"", "rtsp://", "rtsp://udp://file://", "tcp://rtmp://"})
        EXPECT_TRUE(IsUrlRefused(refused)) << refused;
    EXPECT_FALSE(IsUrlRefused("rtsp://x"));
}

// The cache edit: empty gives 1000, the leading number counts, below 0 or
// beyond int is refused.
TEST(StreamCache, ParsedAndNegativeRefused)
{
    const struct {
        const char* text;
        std::optional<int> cacheMs;
    } cases[] = {{"", 1000}, {"300", 300}, {"250ms", 250}, {"abc", 0}, {"0", 0},
                 {"-1", std::nullopt}, {"99999999999", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(ParseNetworkCache(c.text), c.cacheMs) << c.text;
    // The dialog shows the opener's value and stays open on a refused one.
    CRTSPConfigDlg dialog(500);
    auto* edit = DialogControls::Find<QLineEdit>(&dialog, CRTSPConfigDlg::kCache);
    EXPECT_EQ(edit->text(), "500");
    edit->setText("-3");
    dialog.OnConfirm();
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(dialog.CacheMs(), 500);
    edit->clear();
    dialog.OnConfirm();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.CacheMs(), 1000);
}

// Newest first at five entries, case-insensitive duplicates dropped, a match
// moved to the top; count larger than the keys yields only the keys present.
TEST_F(StreamFormTest, HistoryKeepsFiveAndReadsBack)
{
    const QString path = folder.File(QStringLiteral("inphis.ini"));
    folder.Write(QStringLiteral("inphis.ini"),
                 "[INPUT_HISTORY]\r\ncount=9\r\nhistroy_0=rtsp://a/1\r\nhistroy_1=\r\nhistroy_2=rtsp://b/2\r\n");
    CStreamHistory history;
    history.Load(path);
    EXPECT_EQ(history.Entries(), QStringList({"rtsp://a/1", "rtsp://b/2"}));
    for (const char* url : {"RTSP://A/1", "rtsp://c/3", "rtsp://d/4", "rtsp://e/5", "rtsp://f/6"})
        history.AddEntry(url);
    EXPECT_EQ(history.Entries(), QStringList({"rtsp://f/6", "rtsp://a/1", "rtsp://b/2", "rtsp://c/3", "rtsp://d/4"}));
    EXPECT_TRUE(history.MatchEntry("C/3"));
    EXPECT_FALSE(history.MatchEntry("zzz"));
    EXPECT_EQ(history.Entries().first(), "rtsp://c/3");
    ASSERT_TRUE(history.Save(path));
    CStreamHistory back;
    back.Load(path);
    EXPECT_EQ(back.Entries(), history.Entries());
}

// The add command: which probes run, whether the operator is asked, and what
// the results and the history hold.
TEST_F(StreamFormTest, AddProbesThenAsksForCredentials)
{
    WriteServers({QStringLiteral("Gate")});
    CDeviceManageForm owner;
    owner.Open();
    const StreamAddForm::CREDENTIALS typed{QStringLiteral("ad@min"), QStringLiteral("p:w")};
    const struct Case {
        const char* what;
        const char* name;
        const char* url;
        QStringList accepts; // URLs the probe plays
        int probeMs;         // how long each probe takes
        bool answers;        // the operator confirms the credentials
        StreamAddForm::Outcome outcome;
        QStringList probed;
        const char* resultName;
        const char* user;
        const char* address;
    } cases[] = {
        {"plain", "Gate", "rtsp://10.0.0.9/live", {"rtsp://10.0.0.9/live"}, 10, true,
         StreamAddForm::Outcome::Accepted, {"rtsp://10.0.0.9/live"}, "Gate_1", "", "10.0.0.9"},
        {"asked", "", "rtsp://10.0.0.9/live", {"rtsp://ad%40min:p%3Aw@10.0.0.9/live"}, 10, true,
         StreamAddForm::Outcome::Accepted, {"rtsp://10.0.0.9/live", "rtsp://ad%40min:p%3Aw@10.0.0.9/live"}, "串流1",
         "ad@min", "10.0.0.9"},
        {"typed in URL", "N", "rtsp://me:pw@10.0.0.9/live", {"rtsp://me:pw@10.0.0.9/live"}, 10, false,
         StreamAddForm::Outcome::Accepted, {"rtsp://10.0.0.9/live", "rtsp://me:pw@10.0.0.9/live"}, "N", "me",
         "10.0.0.9"},
        {"slow failure", "N", "rtsp://10.0.0.9/live", {}, 3000, true, StreamAddForm::Outcome::Refused,
         {"rtsp://10.0.0.9/live"}, "N", "", ""},
        {"cancelled", "N", "rtsp://10.0.0.9/live", {}, 10, false, StreamAddForm::Outcome::Cancelled,
         {"rtsp://10.0.0.9/live"}, "N", "", ""},
        {"wrong credentials", "N", "rtsp://10.0.0.9/live", {}, 10, true, StreamAddForm::Outcome::Refused,
         {"rtsp://10.0.0.9/live", "rtsp://ad%40min:p%3Aw@10.0.0.9/live"}, "N", "ad@min", ""},
        {"scheme only", "Gate", "rtsp://", {"rtsp://"}, 10, true, StreamAddForm::Outcome::Refused, {}, "Gate_1",
         "", ""},
    };
    for (const Case& c : cases) {
        StreamAddForm form;
        form.strName = QString::fromUtf8(c.name);
        form.strUrl = c.url;
        QStringList probed;
        qint64 now = 0;
        const auto probe = [&](const QString& url) {
            probed << url;
            now += c.probeMs;
            return c.accepts.contains(url);
        };
        const auto ask = [&]() -> std::optional<StreamAddForm::CREDENTIALS> {
            return c.answers ? std::optional(typed) : std::nullopt;
        };
        EXPECT_EQ(form.Add(owner, probe, ask, [&] { return now; }), c.outcome) << c.what;
        EXPECT_EQ(probed, c.probed) << c.what;
        EXPECT_EQ(form.result.strName, QString::fromUtf8(c.resultName)) << c.what;
        EXPECT_EQ(form.strName, form.result.strName) << c.what;
        EXPECT_EQ(form.result.strUser, c.user) << c.what;
        EXPECT_EQ(form.result.strAddress, c.address) << c.what;
        if (c.outcome == StreamAddForm::Outcome::Accepted) {
            EXPECT_FALSE(form.result.strUrl.contains('@')) << c.what;
        }
    }
}

} // namespace
