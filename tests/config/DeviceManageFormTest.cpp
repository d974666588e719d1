#include "ConfigSite.h"
#include "common/Lang.h"
#include "config/DeviceManageForm.h"
#include "config/ServerDescForm.h"
#include "model/TermCamera.h"
#include "model/TermData.h"
#include "model/TermServer.h"
#include "model/TreeReadLimits.h"

#include <QDir>
#include <gtest/gtest.h>

// Device management without its window: the copy of servertree282.cfg, the
// rows, and the file read back after each close.

namespace {

using Form = CDeviceManageForm;

QStringList GroupNames(const CRecGroup& tree)
{
    QStringList names;
    for (const auto& group : tree.m_listGroups)
        names << group->m_strName;
    return names;
}

// Server names of each top-level group, "group:server".
QStringList Placement(const CRecGroup& tree)
{
    QStringList placed;
    tree.WalkServers(CTermData::WalkOrder::SubGroupsFirst, [&](CTermServer& server) {
        placed << server.m_pParent->m_strName + QLatin1Char(':') + server.m_strName;
        return false;
    });
    return placed;
}

QStringList RowTexts(const Form& form, QString DEVMANAGE_ROW::*field)
{
    QStringList texts;
    for (const DEVMANAGE_ROW& row : form.Rows())
        texts << row.*field;
    return texts;
}

SEARCH_RESULT Found(const QString& name, const QString& address, int channels, uint16_t port)
{
    SEARCH_RESULT result;
    result.strName = name;
    result.strAddress = address;
    result.nChannels = channels;
    result.wDataPort = port;
    result.wWebPort = 80;
    result.nAlarmInputs = 2;
    result.mac = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0xfe};
    return result;
}

class DeviceManageFormTest : public ConfigSite {
protected:
    // A tree file with the project name and groups given; each group "name"
    // or "name=server,server".
    QByteArray TreeBytes() const { return folder.Read(QStringLiteral("servertree282.cfg")); }
};

// Every server is listed whatever the project name; a new device goes into
// the group of the last row, else the first group, and a default group is
// made only when there is none. No group disappears.
TEST_F(DeviceManageFormTest, AddPlacesIntoExistingGroupsFirst)
{
    const struct {
        const char* label;
        QString project;
        QStringList groups;
        QStringList rowsBefore;
        QString projectAfter;
        QStringList placedAfter;
        QStringList groupsAfter;
    } cases[] = {
        {"no file", QString(), {}, {}, "默认项目", {"默认分组:New"}, {"默认分组"}},
        {"empty groups", "P", {"East", "West"}, {}, "P", {"East:New"}, {"East", "West"}},
        {"unnamed project", "", {"A=Old", "B=Last"}, {"Old", "Last"}, "默认项目",
         {"A:Old", "B:Last", "B:New"}, {"A", "B"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QFile::remove(folder.File(QStringLiteral("servertree282.cfg")));
        if (!c.groups.isEmpty())
            WriteTree(c.project, c.groups);
        Form form;
        form.Open();
        EXPECT_EQ(RowTexts(form, &DEVMANAGE_ROW::strName), c.rowsBefore);
        ASSERT_TRUE(form.AddFromSearch(Found(QStringLiteral("New"), QStringLiteral("10.1.0.6"), 4, 3001)));
        EXPECT_EQ(form.Close(), Form::CloseResult::Saved);
        const auto saved = SavedTree();
        EXPECT_EQ(saved->m_strName, c.projectAfter);
        EXPECT_EQ(Placement(*saved), c.placedAfter);
        EXPECT_EQ(GroupNames(*saved), c.groupsAfter);
    }
}

// A found server: the login of DefaultParam.ini, ids counted on, MAC and
// ports from the search, input names, cameras named by channel count, and
// the thermal channel of a device that answers the login shown from
// stream 2.
TEST_F(DeviceManageFormTest, SearchResultBecomesServerWithCameras)
{
    folder.Write(QStringLiteral("DefaultParam.ini"),
                 QByteArray("[DEVICELOGIN]\r\nUSER=admin\r\nPASSWORD=") + kLongPassword + "\r\n");
    const struct {
        const char* label;
        int channels;
        QStringList cameras;
        QList<int> streams;
    } cases[] = {
        {"one", 1, {"红外"}, {0}},
        {"two", 2, {"可见光", "红外"}, {0, 2}},
        {"four", 4, {"摄像机1", "摄像机2", "摄像机3", "摄像机4"}, {0, 2, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QFile::remove(folder.File(QStringLiteral("servertree282.cfg")));
        Form form;
        form.Open();
        ASSERT_TRUE(form.AddFromSearch(Found(QStringLiteral("Gate"), QStringLiteral("10.1.0.5"), c.channels, 3000)));
        const DEVMANAGE_ROW& row = form.Rows().back();
        EXPECT_EQ(row.strStatus, GetLangString(940));
        EXPECT_EQ(row.strMac, "00-1A-2B-3C-4D-FE");
        ASSERT_EQ(form.Close(), Form::CloseResult::Saved);
        const auto saved = SavedTree();
        const CTermServer* server = saved->FindServerByName(QStringLiteral("Gate"), nullptr);
        ASSERT_TRUE(server);
        EXPECT_EQ(server->m_strUser, "admin");
        EXPECT_EQ(server->m_strPassword, kLongPassword);
        EXPECT_EQ(server->m_wPort, 3000);
        EXPECT_EQ(server->m_wDataPort, 80);
        EXPECT_EQ(server->m_strMac, "00-1A-2B-3C-4D-FE");
        EXPECT_EQ(server->m_strInputName[1], "报警输入2");
        EXPECT_EQ(saved->m_nNextServerId, 1);
        QStringList names;
        QList<int> streams;
        for (const auto& camera : server->m_listCameras) {
            names << camera->m_strName;
            streams << camera->STREAM;
        }
        EXPECT_EQ(names, c.cameras);
        EXPECT_EQ(streams, c.streams);
    }
}

// A server typed in: the dialog's fields and probe; its row is online only
// because the server answered.
TEST_F(DeviceManageFormTest, ManualAddTakesTheProbedCounts)
{
    Form form([](const QString&) { return false; });
    form.Open();
    ServerDescForm desc = ServerDescForm::ForAdd(form.Tree());
    desc.strName = QStringLiteral("Hall");
    desc.strAddress = QStringLiteral("10.1.0.6");
    desc.strPort = QStringLiteral("3001");
    desc.strUser = desc.strPassword = QStringLiteral("admin");
    ASSERT_FALSE(desc.Accept());
    ASSERT_TRUE(form.AddManual(desc));
    EXPECT_EQ(form.Rows().back().strStatus, GetLangString(940));
    EXPECT_EQ(form.Rows().back().strChannels, "4");
    ASSERT_EQ(form.Close(), Form::CloseResult::Saved);
    const auto tree = SavedTree();
    const CTermServer* server = tree->FindServerByName(QStringLiteral("Hall"), nullptr);
    ASSERT_TRUE(server);
    EXPECT_EQ(server->m_nAlarmInputs, 16);
    EXPECT_EQ(server->m_listCameras.size(), 4u);
    EXPECT_EQ(server->m_strMac, "00-00-00-00-00-00");
    EXPECT_EQ(server->m_wDataPort, 0);
}

// A stream device: one camera with a 1000 ms cache, its URL cut in the list
// at 22 characters and shown whole after an edit; unnamed streams count on.
TEST_F(DeviceManageFormTest, StreamRowsAndNames)
{
    WriteTree(QStringLiteral("P"), {QStringLiteral("G=串流1,串流2")});
    Form form;
    form.Open();
    EXPECT_EQ(form.GetUniqueStreamName(), "串流3");
    EXPECT_TRUE(form.ServerNameExists(QStringLiteral("串流2")));
    const QString url = QStringLiteral("rtsp://10.1.0.40/stream/main");
    ASSERT_TRUE(form.AddStream({url, "u", "p", form.GetUniqueStreamName(), "10.1.0.40"}));
    const DEVMANAGE_ROW& row = form.Rows().back();
    EXPECT_EQ(row.strAddress, url.left(22) + "...");
    EXPECT_EQ(row.strChannels, "--");
    EXPECT_EQ(row.strDataPort, "8000");
    EXPECT_EQ(row.strType, "--");
    EXPECT_EQ(row.strStatus, GetLangString(929));
    ServerDescForm edit = ServerDescForm::ForEdit(form.Tree(), *row.pServer);
    edit.strAddress = url + QStringLiteral("?x=1");
    ASSERT_FALSE(edit.Accept());
    form.ApplyEdit(2, edit);
    EXPECT_EQ(form.Rows().back().strAddress, edit.strAddress);
    ASSERT_EQ(form.Close(), Form::CloseResult::Saved);
    const auto tree = SavedTree();
    const CTermServer* saved = tree->FindServerByName(QStringLiteral("串流3"), nullptr);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->m_nKind, CTermServer::kUrlStream);
    EXPECT_EQ(saved->m_strUrl, edit.strAddress);
    ASSERT_EQ(saved->m_listCameras.size(), 1u);
    EXPECT_EQ(saved->m_listCameras[0]->m_strName, "摄像机1");
    EXPECT_EQ(saved->m_listCameras[0]->IMAGESMOOTH, 1000);
}

// Adding stops at the most servers a tree file may hold: the tree stays one
// the program can read back.
TEST_F(DeviceManageFormTest, AddingPastTheTreeLimitIsRefused)
{
    {
        CRecGroup tree;
        tree.m_strName = QStringLiteral("P");
        CTermData* group = tree.AddGroup(nullptr, QStringLiteral("G"));
        for (uint32_t i = 1; i < CTreeReadLimits::kMaxServers; ++i)
            group->m_listServers.push_back(std::make_unique<CTermServer>());
        ASSERT_TRUE(tree.Save());
    }
    Form form;
    form.Open();
    const STREAM_RESULT stream{QStringLiteral("rtsp://10.1.0.40/s"), "u", "p", QStringLiteral("串流"), "10.1.0.40"};
    EXPECT_TRUE(form.AddStream(stream));
    EXPECT_FALSE(form.AddStream(stream));
    EXPECT_EQ(form.Rows().size(), size_t(CTreeReadLimits::kMaxServers));
    EXPECT_EQ(form.Close(), Form::CloseResult::Saved);
}

// Deleting rows by index: each deleted server's name is told, the rest
// renumbered, the file read back without them; deleting every server keeps
// the groups and the project.
TEST_F(DeviceManageFormTest, DeleteRowsRenumbersAndKeepsGroups)
{
    const struct {
        const char* label;
        std::vector<int> indices;
        bool inRange;
        QStringList left;
        QStringList told;
    } cases[] = {
        {"rows 1 and 3", {2, 0}, true, {"S2", "S4", "S5"}, {"S3", "S1"}},
        {"all", {4, 3, 2, 1, 0}, true, {}, {"S5", "S4", "S3", "S2", "S1"}},
        {"out of range stops", {4, 9, 0}, false, {"S1", "S2", "S3", "S4"}, {"S5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        WriteTree(QStringLiteral("P"), {QStringLiteral("A=S1,S2"), QStringLiteral("B=S3,S4,S5")});
        Form form;
        form.Open();
        QStringList told;
        form.SetServerDeleted([&](const QString& name) { told << name; });
        EXPECT_EQ(form.DeleteRows(c.indices), c.inRange);
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(RowTexts(form, &DEVMANAGE_ROW::strName), c.left);
        QStringList numbers;
        for (int i = 1; i <= c.left.size(); ++i)
            numbers << QString::number(i);
        EXPECT_EQ(RowTexts(form, &DEVMANAGE_ROW::strNumber), numbers);
        ASSERT_EQ(form.Close(), Form::CloseResult::Saved);
        const auto saved = SavedTree();
        QStringList names;
        saved->WalkServers(CTermData::WalkOrder::SubGroupsFirst, [&](CTermServer& s) {
            names << s.m_strName;
            return false;
        });
        EXPECT_EQ(names, c.left);
        EXPECT_EQ(GroupNames(*saved), QStringList({"A", "B"}));
        EXPECT_EQ(saved->m_strName, "P");
    }
}

// The rows' status is asked of the main window by name.
TEST_F(DeviceManageFormTest, StatusIsAskedNotAssumed)
{
    WriteTree(QStringLiteral("P"), {QStringLiteral("A=Up,Down")});
    Form form([](const QString& name) { return name == QStringLiteral("Up"); });
    form.Open();
    EXPECT_EQ(RowTexts(form, &DEVMANAGE_ROW::strStatus), QStringList({"在线", "离线"}));
    ServerDescForm edit = ServerDescForm::ForEdit(form.Tree(), *form.Rows()[1].pServer);
    edit.strAddress = QStringLiteral("10.1.0.99");
    EXPECT_TRUE(edit.Accept());
    form.ApplyEdit(1, edit);
    EXPECT_EQ(form.Rows()[1].strStatus, "离线");
}

// Closing without a change writes nothing; a failed save is reported and
// leaves the old file whole.
TEST_F(DeviceManageFormTest, CloseSavesOnlyChangesAndReportsFailure)
{
    WriteTree(QStringLiteral("P"), {QStringLiteral("A=S1")});
    const QByteArray before = TreeBytes();
    {
        Form unchanged;
        unchanged.Open();
        EXPECT_EQ(unchanged.Close(), Form::CloseResult::Unchanged);
        EXPECT_EQ(TreeBytes(), before);
    }
    Form form;
    form.Open();
    ASSERT_TRUE(form.DeleteRows({0}));
    // A folder in the file's place: the rename over it fails.
    QFile::remove(folder.File(QStringLiteral("servertree282.cfg")));
    folder.Write(QStringLiteral("servertree282.cfg/keep"), "x");
    EXPECT_EQ(form.Close(), Form::CloseResult::SaveFailed);
    EXPECT_EQ(folder.Read(QStringLiteral("servertree282.cfg/keep")), "x");
}

// A damaged tree file is kept aside whole and not rewritten; the list
// starts empty.
TEST_F(DeviceManageFormTest, DamagedFileIsKeptAside)
{
    WriteTree(QStringLiteral("P"), {QStringLiteral("A=S1")});
    QByteArray damaged = TreeBytes();
    damaged.chop(3);
    folder.Write(QStringLiteral("servertree282.cfg"), damaged);
    Form form;
    EXPECT_EQ(form.Open(), Form::OpenResult::Damaged);
    EXPECT_TRUE(form.Rows().empty());
    EXPECT_EQ(form.DamagedCopy(), folder.File(QStringLiteral("servertree282.cfg.bad")));
    EXPECT_EQ(folder.Read(QStringLiteral("servertree282.cfg.bad")), damaged);
    EXPECT_EQ(form.Close(), Form::CloseResult::Unchanged);
    EXPECT_FALSE(folder.Exists(QStringLiteral("servertree282.cfg")));
}

} // namespace
