/*
 * Tests the alarm list at two levels: CAlarmListModel directly, and the CDlgActualTimeAlarm panel
 * that fills it from posted messages and acknowledges rows through its buttons. Acknowledging
 * reaches out through process-wide pointers to the channels of the device tree and to the system
 * log, so the fixture builds a small set of these and points the globals at them. Results are read
 * back from the model's cells, from the log files on disk and from a counter shared by the fake
 * channels.
 */
#include "alarms/DlgActualTimeAlarm.h"

#include "common/SysLogTestSupport.h"
#include "common/SysLogWriter.h"
#include "common/TextCodec.h"
#include "controls/SkinLayout.h"
#include "model/IVideoChannel.h"
#include "model/RecGroup.h"
#include "model/SysParam.h"
#include "model/TermCamera.h"
#include "model/TermData.h"
#include "model/TermServer.h"
#include "model/UserData.h"
#include "model/UserGroup.h"
#include "support/TempProgramFolder.h"
#include "video/ChannelMessages.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTreeView>

namespace {

// Adds its ClearAlarm calls to a counter that belongs to the fixture and is shared by both
// channels, so one call per channel brings it to 2. It holds a reference, so the counter must
// exist as long as ClearAlarm can be called.
class CountingChannel : public IVideoChannel {
public:
    explicit CountingChannel(int& cleared) : m_cleared(cleared) {}
    void OpenChannel(bool, bool) override {}
    void ClearAlarm() override { ++m_cleared; }
    void SetLocalRecord(bool, int, bool) override {}
    void EnableAudio(bool) override {}
    int LinkState() const override { return 1; }

private:
    int& m_cleared;
};

// The globals the list uses: parameters, device tree (two channels), system
// log and user list.
struct AlarmListTest : ::testing::Test {
    AlarmListTest() : writer(context) {
        param.ACTUALNUM = 3;
        g_pSysParam = &param;
        CTermData* group = tree.AddGroup(nullptr, QStringLiteral("G"));
        auto server = std::make_unique<CTermServer>();
        for (int channel = 0; channel < 2; ++channel) {
            auto camera = std::make_unique<CTermCamera>();
            camera->m_pChannel = std::make_unique<CountingChannel>(cleared);
            server->m_listCameras.push_back(std::move(camera));
        }
        group->m_listServers.push_back(std::move(server));
        tree.LinkParents(group);
        CRecGroup::SetProcessTree(&tree);
        writer.SetLogFolder(folder.File(QStringLiteral("logs")));
        QDir().mkpath(writer.LocalFolder());
        g_pSysLog = &writer;
        for (const char* name : {"admin", "Zhang", "李四"}) {
            auto user = std::make_unique<CUserData>();
            user->m_strName = QString::fromUtf8(name);
            users.m_listUsers.push_back(std::move(user));
        }
        // Lower case, unlike the user "Zhang": the panel test expects that entry to be
        // preselected, so the lookup has to ignore case.
        users.m_strLastUser = QStringLiteral("zhang");
        g_pUserGroup = &users;
    }
    // The body runs before the members are destroyed, so the globals are cleared while what they
    // point to still exists.
    ~AlarmListTest() override {
        g_pUserGroup = nullptr;
        g_pSysLog = nullptr;
        CRecGroup::SetProcessTree(nullptr);
        g_pSysParam = nullptr;
    }

    static ALARM_LIST_ITEM Item(int n) {
        return {QStringLiteral("Gate-%1").arg(n), QStringLiteral("高温报警 %1").arg(n)};
    }
    std::vector<SYSLOG_RECORD> Records() const {
        std::vector<SYSLOG_RECORD> all;
        for (const QString& name : QDir(writer.LocalFolder()).entryList({QStringLiteral("*.log")}, QDir::Files)) {
            const auto records = ReadRecords(writer.LocalFolder() + QLatin1Char('/') + name);
            all.insert(all.end(), records.begin(), records.end());
        }
        return all;
    }
    static QStringList Sources(const CAlarmListModel& model) {
        QStringList sources;
        for (int row = 0; row < model.rowCount(); ++row)
            sources << model.index(row, CAlarmListModel::kSource).data().toString();
        return sources;
    }

    TempProgramFolder folder;
    CSysParam param;
    CRecGroup tree;
    int cleared = 0;
    TestSysLogContext context;
    // Must stay below context, which its constructor takes, because members are built in
    // declaration order.
    CSysLogWriter writer;
    CUserGroup users;
};

const QDateTime kNow(QDate(2024, 3, 5), QTime(7, 8, 9));

} // namespace

// Rule: the newest alarm is row 0 and the list keeps at most ACTUALNUM rows
// (none for 0 or less), dropping the oldest.
TEST_F(AlarmListTest, KeepsTheNewestActualNumRows) {
    struct Case {
        int limit;
        QStringList rows;
    } cases[] = {
        {3, {"Gate-4", "Gate-3", "Gate-2"}},
        {5, {"Gate-4", "Gate-3", "Gate-2", "Gate-1"}},
        {0, {}},
        {-2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        CAlarmListModel model;
        // With limit 3 the fourth Add pushes out Gate-1 and leaves Gate-4, Gate-3, Gate-2; with
        // limit 5 four rows remain.
        for (int n = 1; n <= 4; ++n)
            model.Add(Item(n), kNow.addSecs(n), c.limit);
        EXPECT_EQ(Sources(model), c.rows);
    }
    CAlarmListModel model;
    model.Add(Item(1), kNow, 3);
    EXPECT_EQ(model.index(0, CAlarmListModel::kTime).data().toString(), "2024-03-05 07-08-09");
    EXPECT_EQ(model.index(0, CAlarmListModel::kDescription).data().toString(), "高温报警 1");
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "报警信息");
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), "事件描述");
}

// Rule: acknowledging clears every channel's alarm state, then logs the
// button's built-in text with the operator (type 2, the row's source as the
// name) while LOGSAVE is on and removes the row; without a row it only
// clears.
TEST_F(AlarmListTest, AcknowledgeClearsLogsAndRemovesTheRow) {
    // With three items added, row 0 is Gate-3, row 1 Gate-2 and row 2 Gate-1. An empty operator
    // leaves the button's text without a name in front.
    struct Case {
        int row;
        unsigned text;
        QString operatorName;
        int logSave;
        QString logged; // empty: no record
        QStringList rowsAfter;
    } cases[] = {
        {1, CAlarmListModel::kTextHandled, QStringLiteral("李四"), 1, QStringLiteral("李四处理了报警"),
         {"Gate-3", "Gate-1"}},
        {0, CAlarmListModel::kTextLetPass, QString(), 1, QStringLiteral("放行了报警"), {"Gate-2", "Gate-1"}},
        {2, CAlarmListModel::kTextHandled, QStringLiteral("admin"), 0, QString(), {"Gate-3", "Gate-2"}},
        {-1, CAlarmListModel::kTextHandled, QStringLiteral("admin"), 1, QString(), {"Gate-3", "Gate-2", "Gate-1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // Starts from an empty log folder, so the record count below belongs to this case alone.
        QDir(writer.LocalFolder()).removeRecursively();
        QDir().mkpath(writer.LocalFolder());
        cleared = 0;
        param.LOGSAVE = c.logSave;
        CAlarmListModel model;
        for (int n = 1; n <= 3; ++n)
            model.Add(Item(n), kNow, 3);
        model.Acknowledge(c.row, c.text, c.operatorName);
        EXPECT_EQ(cleared, 2);
        EXPECT_EQ(Sources(model), c.rowsAfter);
        const auto records = Records();
        ASSERT_EQ(records.size(), c.logged.isEmpty() ? 0u : 1u);
        if (!c.logged.isEmpty()) {
            EXPECT_EQ(records[0].type, 2);
            EXPECT_EQ(records[0].channel, 0);
            EXPECT_EQ(TextCodec::DecodeField(records[0].text, sizeof records[0].text), c.logged);
            // Row r showed item 3 - r before its removal, so row 1 was Gate-2.
            EXPECT_EQ(TextCodec::DecodeField(records[0].name, sizeof records[0].name), Item(3 - c.row).source);
        }
    }
}

// Rule: the panel lists what WM_ALARM_LIST_ADD brings; its buttons
// acknowledge the first selected row under the combo's operator, the last
// login preselected; "窗口还原" returns the panel to the skin's rectangle.
TEST_F(AlarmListTest, PanelAddsAcknowledgesAndRestoresItsPlace) {
    folder.Write(QStringLiteral("skin/_Default/facepic_pana.ini"),
                 "[BUTTONINFO]\r\nactualtimealarm=10,500,600,200\r\n");
    QWidget main;
    main.resize(1024, 768);
    CDlgActualTimeAlarm panel(&main);
    EXPECT_EQ(panel.Operators()->count(), 3);
    EXPECT_EQ(panel.Operators()->currentText(), "Zhang");

    for (int n = 1; n <= 4; ++n)
        ASSERT_TRUE(PostMessage(&panel, WM_ALARM_LIST_ADD, 0, 0, std::make_unique<ALARM_LIST_ITEM>(Item(n))));
    // Posted messages reach the panel when the event loop runs; ACTUALNUM is 3, so the fourth one
    // drops Gate-1.
    QCoreApplication::processEvents();
    EXPECT_EQ(Sources(panel.Model()), (QStringList{"Gate-4", "Gate-3", "Gate-2"}));

    auto* selection = panel.List()->selectionModel();
    // Selected from the bottom up, so the removal of Gate-3 shows that the topmost selected row
    // counts, not the one selected first.
    for (int row : {2, 1})
        selection->select(panel.Model().index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    panel.HandledButton()->click();
    EXPECT_EQ(Sources(panel.Model()), (QStringList{"Gate-4", "Gate-2"}));
    const auto records = Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(TextCodec::DecodeField(records[0].text, sizeof records[0].text), "Zhang处理了报警");

    // Qt holds back the resize event of a hidden widget, so the layout is checked after showing.
    main.show();
    panel.show();
    panel.resize(600, 300);
    EXPECT_EQ(panel.List()->geometry(), QRect(0, 0, 600, 275));
    EXPECT_EQ(panel.LetPassButton()->geometry(), QRect(180, 277, 60, 24));
    panel.move(40, 40);
    const auto mouse = [&panel](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, panel.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&panel, &event);
    };
    mouse(QEvent::MouseButtonPress, QPoint(300, 282), Qt::LeftButton); // a free spot of the button row
    // The panel still stands at (40, 40), so this step of (30, 20) in local coordinates is the
    // same in global ones and takes it to (70, 60).
    mouse(QEvent::MouseMove, QPoint(330, 302), Qt::LeftButton);
    EXPECT_EQ(panel.pos(), QPoint(70, 60));
    mouse(QEvent::MouseButtonRelease, QPoint(330, 302), Qt::NoButton);
    panel.RestorePlace();
    // Computed from the numbers in the skin file and the current screen size, so the check does
    // not depend on one resolution.
    const auto expected = ScaleSkinRect({10, 500, 600, 200}, QGuiApplication::primaryScreen()->size());
    EXPECT_EQ(panel.geometry(), QRect(expected[0], expected[1], expected[2], expected[3]));
}
