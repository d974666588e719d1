/*
 * Opens the dialogs on a small site in a temporary program folder and operates them through their
 * numbered controls. Lambdas in m_showMessage, m_ask and m_openPoints take the place of message
 * boxes and further dialogs, so that a test can run unattended and look at what was said or
 * opened. The usual order is to prepare the model, hand it to the dialog, type and click, and then
 * compare the controls with the model. Saved data is checked by loading the files into fresh
 * objects, because the objects in memory would not show whether anything was written.
 */
#include "SiteTree.h"

#include "common/Lang.h"
#include "controls/LangMessageBox.h"
#include "common/MessageEvent.h"
#include "common/StaticInit.h"
#include "controls/DialogControls.h"
#include "emap_ptz/DlgLoopSetup.h"
#include "emap_ptz/DlgPTZCycle.h"
#include "emap_ptz/DlgPTZCycleRoute.h"
#include "model/ModelSerialClasses.h"
#include "model/VexoLoopGroup.h"
#include "support/TempProgramFolder.h"
#include "support/SourceTree.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

// The three dialogs as windows (offscreen): what the controls show, what
// their buttons write into the model and the files read back. With
// QV_SCREENSHOT_DIR set, each dialog is saved as a PNG file with the
// default skin.

namespace {

using DialogControls::Find;

// Initialised before main runs, so SourceTree::Path has to work that early.
const QString kResources = SourceTree::Path(QStringLiteral("resources"));

// setText replaces the whole text and emits textChanged, but not textEdited as real typing would.
void Type(QWidget* dialog, int control, const QString& text) { Find<QLineEdit>(dialog, control)->setText(text); }
// click() does nothing on a disabled button, so a test that depends on the click also needs the
// button to be enabled.
void Click(QWidget* dialog, int control) { Find<QPushButton>(dialog, control)->click(); }

// Joins the cells of each top-level row with slashes, so a point with preset 3 and dwell 10 reads
// as preset, name and dwell: 3/旧点/10.
QStringList RowsOf(QWidget* dialog, int control)
{
    QStringList rows;
    auto* list = Find<QTreeWidget>(dialog, control);
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < list->columnCount(); ++column)
            cells << list->topLevelItem(row)->text(column);
        rows << cells.join(QLatin1Char('/'));
    }
    return rows;
}

// G: S7 with cameras A and B.
class DialogWidgets : public ::testing::Test {
protected:
    DialogWidgets()
    {
        // The model's classes are registered before the first server or camera is added and before
        // a test loads a tree.
        StaticInit::RegisterSerialClasses(kModelSerialClasses);
        CTermServer* server = m_site.AddServer(m_site.Root(), 7);
        m_camera = m_site.AddCamera(server, 0, QStringLiteral("A"));
        m_site.AddCamera(server, 1, QStringLiteral("B"));
    }

    // The camera as the device tree file holds it now.
    PTZ_CRUISE_ROUTE StoredRoute(int route)
    {
        CRecGroup read;
        EXPECT_TRUE(read.LoadTree());
        CTermCamera* camera = read.FindCamera(7, 0);
        // Returned by value because the camera was found in the local group, which is gone after
        // the return. If the camera is missing, a default route comes back and the caller's
        // comparisons fail instead of dereferencing null.
        return camera ? camera->m_routes[route] : PTZ_CRUISE_ROUTE();
    }

    // Declared before the site, so the folder is there while the site is built and until it has
    // been destroyed.
    TempProgramFolder m_folder;
    SiteTree m_site;
    CTermCamera* m_camera = nullptr;
    QStringList m_messages;
};

TEST_F(DialogWidgets, RouteDialogShowsTheRoutesAndSavesTheTreeOnOk)
{
    // Changed before SetCamera, which fills the controls from the camera.
    m_camera->m_routes[7].nStartHour = 7;
    CDlgPTZCycleRoute dialog;
    dialog.m_showMessage = [&](const QString& text) { m_messages << text; };
    int opened = -1;
    dialog.m_openPoints = [&](int route) { opened = route; };
    dialog.SetCamera(m_camera);
    EXPECT_EQ(Find<QLineEdit>(&dialog, 1096)->text(), QStringLiteral("巡航10"));
    EXPECT_EQ(Find<QLineEdit>(&dialog, 4050)->text(), "07");
    EXPECT_EQ(Find<QComboBox>(&dialog, 4048)->currentText(), QStringLiteral("关闭"));
    EXPECT_EQ(Find<QComboBox>(&dialog, 1288)->currentText(), QStringLiteral("标题一"));
    // The eleven entries match the day codes 0 to 10, and the chosen index is stored as the code:
    // index 9, set further down, is read back as 9.
    EXPECT_EQ(Find<QComboBox>(&dialog, 4012)->count(), 11);

    // This button belongs to the route with index 3, and the dialog passes on that index rather
    // than the number 4 shown in the default name.
    Click(&dialog, 1281);
    EXPECT_EQ(opened, 3);

    // A start hour of 25 keeps the dialog open and writes nothing; a name
    // edit takes no more than 12 characters.
    Type(&dialog, 1090, QStringLiteral("北门"));
    EXPECT_EQ(Find<QLineEdit>(&dialog, 1090)->maxLength(), 12);
    // The start hour ids do not form a single run: 4022 belongs to route 3, 4050 to route 7 and
    // 4052 to route 9.
    Type(&dialog, 4052, "25");
    Click(&dialog, CDlgPTZCycleRoute::kOk);
    // Rejected is also the result of a dialog that has not finished, so the message and the absent
    // file are needed to show that OK was refused.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_TRUE(m_messages[0].contains("23"));
    EXPECT_FALSE(m_folder.Exists("servertree282.cfg"));
    // The new name of route 3 was valid, but the bad hour in route 9 keeps it out of the camera
    // too.
    EXPECT_EQ(m_camera->m_routes[3].strName, QStringLiteral("巡航4"));

    Type(&dialog, 4052, "9");
    Find<QCheckBox>(&dialog, 1048)->setChecked(false);
    Find<QComboBox>(&dialog, 1291)->setCurrentIndex(2);
    Find<QComboBox>(&dialog, 4015)->setCurrentIndex(9);
    Type(&dialog, 4022, "8");
    Type(&dialog, 4029, "30");
    Type(&dialog, 4036, "17");
    Click(&dialog, CDlgPTZCycleRoute::kOk);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const PTZ_CRUISE_ROUTE route = StoredRoute(3);
    EXPECT_EQ(route.strName, QStringLiteral("北门"));
    EXPECT_EQ(std::vector<int>({route.bShowRouteName, route.bShowPointName, route.nTitleLine, route.nDayCode,
                                route.nStartHour, route.nStartMinute, route.nEndHour, route.nEndMinute}),
              std::vector<int>({0, 1, 2, 9, 8, 30, 17, 0}));
    EXPECT_EQ(StoredRoute(9).nStartHour, 9);
}

TEST_F(DialogWidgets, PointDialogAddsRowsAndOkStoresThemAsPoints)
{
    m_camera->m_routes[2].points = {{3, 10, QStringLiteral("旧点")}};
    CDlgPTZCycle dialog;
    dialog.m_showMessage = [&](const QString& text) { m_messages << text; };
    dialog.SetCamera(m_camera, 2);
    EXPECT_EQ(RowsOf(&dialog, CDlgPTZCycle::kList), QStringList({QStringLiteral("3/旧点/10")}));
    EXPECT_EQ(Find<QLineEdit>(&dialog, 1087)->text(), "1");

    Type(&dialog, 1087, "5");
    // A dwell of 1200 is out of range, so Add shows one message and the list keeps its single row.
    Type(&dialog, 1088, "1200");
    Type(&dialog, 1053, QStringLiteral("大门"));
    Click(&dialog, CDlgPTZCycle::kAdd);
    EXPECT_EQ(m_messages.size(), 1);
    EXPECT_EQ(RowsOf(&dialog, CDlgPTZCycle::kList).size(), 1);

    // The refused Add left the preset and the name in their edits, so only the dwell is typed
    // again.
    Type(&dialog, 1088, "120");
    Click(&dialog, CDlgPTZCycle::kAdd);
    EXPECT_EQ(RowsOf(&dialog, CDlgPTZCycle::kList),
              QStringList({QStringLiteral("3/旧点/10"), QStringLiteral("5/大门/120")}));
    Click(&dialog, CDlgPTZCycle::kOk);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const PTZ_CRUISE_ROUTE route = StoredRoute(2);
    ASSERT_EQ(route.points.size(), 2u);
    EXPECT_EQ(route.points[1].nPreset, 5);
    EXPECT_EQ(route.points[1].nDwellSecs, 120);
    EXPECT_EQ(route.points[1].strName, QStringLiteral("大门"));
}

// Modify and delete act on the row the list shows selected, however it was
// selected: by a click, or by the arrow keys after a click.
TEST_F(DialogWidgets, PointDialogRowCommandsFollowTheListSelection)
{
    const struct {
        const char* what;
        int clicked;   // -1: no click
        int keysDown;  // arrow-down presses after it
        int command;
        QStringList rows;
    } cases[] = {
        {"delete the clicked row", 1, 0, CDlgPTZCycle::kDelete, {"1/a/10", "3/c/30"}},
        {"delete after moving down", 0, 2, CDlgPTZCycle::kDelete, {"1/a/10", "2/b/20"}},
        {"modify after moving down", 0, 1, CDlgPTZCycle::kModify, {"1/a/10", "1/a/10", "3/c/30"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_camera->m_routes[0].points = {{1, 10, "a"}, {2, 20, "b"}, {3, 30, "c"}};
        CDlgPTZCycle dialog;
        dialog.SetCamera(m_camera, 0);
        auto* list = Find<QTreeWidget>(&dialog, CDlgPTZCycle::kList);
        list->setFocus();
        if (c.clicked >= 0) {
            // setCurrentItem only moves the selection; the clicked signal has to be emitted as
            // well to run what a real click would trigger.
            list->setCurrentItem(list->topLevelItem(c.clicked));
            emit list->itemClicked(list->topLevelItem(c.clicked), 0);
        }
        for (int key = 0; key < c.keysDown; ++key) {
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
            QCoreApplication::sendEvent(list, &down);
        }
        Click(&dialog, c.command);
        EXPECT_EQ(RowsOf(&dialog, CDlgPTZCycle::kList), c.rows);
    }
}

TEST_F(DialogWidgets, PatrolSetupPagesByButtonAndSavesWhenClosed)
{
    // Written before the dialog is built, because the state of the radio buttons is checked right
    // after construction.
    m_folder.Write("DefaultParam.ini", "[VIEWMODE]\r\nMode=12\r\n[BUTTONVISIBLE]\r\nMode6=0\r\n");
    CVexoLoopGroup main;
    LoopSetupContext context;
    context.groups = {&main};
    context.tree = &m_site.Tree();
    QStringList asked;
    {
        // The inner block destroys the dialog before the saved file is read back, while the group
        // and the context outlive it.
        CDlgLoopSetup dialog(context);
        dialog.m_showMessage = [&](const QString& text) { m_messages << text; };
        dialog.m_ask = [&](const QString& text) {
            asked << text;
            return IDYES;
        };
        auto* screens = Find<QComboBox>(&dialog, CDlgLoopSetup::kScreenCombo);
        EXPECT_EQ(screens->count(), 1);
        EXPECT_EQ(screens->currentText(), QStringLiteral("主屏"));
        EXPECT_FALSE(screens->isEnabled());
        EXPECT_TRUE(Find<QRadioButton>(&dialog, 1134)->isChecked());
        EXPECT_TRUE(Find<QRadioButton>(&dialog, 1131)->isHidden());
        EXPECT_TRUE(Find<QRadioButton>(&dialog, 1136)->isHidden());
        EXPECT_EQ(Find<QListWidget>(&dialog, CDlgLoopSetup::kCameraList)->count(), 2);

        Click(&dialog, CDlgLoopSetup::kDeletePage); // no page: nothing
        EXPECT_TRUE(m_messages.isEmpty());
        Find<QRadioButton>(&dialog, 1129)->setChecked(true);
        Type(&dialog, 1135, "20");
        // Two cameras in the single-picture layout make two pages, both with the typed dwell of
        // 20. The first page is then shown with camera A.
        Click(&dialog, CDlgLoopSetup::kAutoPage);
        EXPECT_EQ(asked, QStringList({QStringLiteral("您确定要按单画面显示方式自动分页吗?")}));
        EXPECT_EQ(RowsOf(&dialog, CDlgLoopSetup::kPageList),
                  QStringList({QStringLiteral("1/单画面/20"), QStringLiteral("2/单画面/20")}));
        EXPECT_EQ(RowsOf(&dialog, CDlgLoopSetup::kChannelList), QStringList({QStringLiteral("1/G:S7:A")}));
        // The camera list leaves out what the shown page already holds, so only B of the two
        // cameras remains.
        EXPECT_EQ(Find<QListWidget>(&dialog, CDlgLoopSetup::kCameraList)->count(), 1);
        EXPECT_TRUE(Find<QPushButton>(&dialog, CDlgLoopSetup::kAddCamera)->isEnabled());

        // The new page is empty, so both cameras are on offer again.
        Click(&dialog, CDlgLoopSetup::kAddPage);
        EXPECT_EQ(RowsOf(&dialog, CDlgLoopSetup::kPageList).size(), 3);
        auto* cameras = Find<QListWidget>(&dialog, CDlgLoopSetup::kCameraList);
        ASSERT_EQ(cameras->count(), 2);
        cameras->setCurrentRow(1);
        // Double-clicking moves camera B to the page: it appears as channel 1 and one camera is
        // left in the list.
        emit cameras->itemDoubleClicked(cameras->item(1));
        EXPECT_EQ(RowsOf(&dialog, CDlgLoopSetup::kChannelList), QStringList({QStringLiteral("1/G:S7:B")}));
        EXPECT_EQ(cameras->count(), 1);
        Click(&dialog, CDlgLoopSetup::kAddCamera); // nothing selected
        EXPECT_EQ(cameras->count(), 1);

        // The close box and Enter check the dwell first; Escape does not.
        dialog.show();
        Type(&dialog, 1135, "3");
        EXPECT_FALSE(dialog.close());
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(&dialog, &enter);
        EXPECT_TRUE(dialog.isVisible());
        // No message had been shown before, so these two come from the close box and from Enter.
        EXPECT_EQ(m_messages.size(), 2);
        EXPECT_FALSE(m_folder.Exists("loopview.cfg"));
        // Takes the path of Escape: the dialog closes and saves although the dwell edit still
        // holds 3.
        dialog.reject();
        EXPECT_TRUE(m_folder.Exists("loopview.cfg"));
    }
    CVexoLoopGroup read;
    ASSERT_TRUE(read.Load());
    ASSERT_EQ(read.m_listPages.size(), 3u);
    // Compares pointers: the loaded page has to refer to the site's own camera object, here camera
    // B on channel 1, and not to a copy.
    EXPECT_EQ(read.m_listPages[1]->m_pCameras[0], m_site.Camera(7, 1));
    EXPECT_EQ(read.m_listPages[2]->m_nLayout, 1);
}

// A language change reaches the open patrol setup as message 1341.
TEST_F(DialogWidgets, PatrolSetupTranslatesItselfOnALanguageChange)
{
    CVexoLoopGroup main;
    CDlgLoopSetup dialog(LoopSetupContext{{&main}, &m_site.Tree(), false});
    EXPECT_EQ(Find<QPushButton>(&dialog, CDlgLoopSetup::kAddPage)->text(), QStringLiteral("添加页"));
    m_folder.Write("English.ini", "[STRINGTABLE]\r\n1012130=Patrol setup\r\n1012131127=Add page\r\n");
    SetLangFile(m_folder.File("English.ini"));
    CMessageEvent reload(CDlgLoopSetup::kReloadLanguage, 0, 0);
    // sendEvent delivers the message before it returns, so the texts have changed by the next line
    // and the event can live on the stack.
    QCoreApplication::sendEvent(&dialog, &reload);
    // The language file is shared by the whole process, so it is reset for the tests that follow.
    // The dialog keeps the texts it has already loaded.
    SetLangFile(QString());
    EXPECT_EQ(Find<QPushButton>(&dialog, CDlgLoopSetup::kAddPage)->text(), "Add page");
    EXPECT_EQ(dialog.windowTitle(), "Patrol setup");
}

// Screenshots of the dialogs with the default skin and a small site.
TEST_F(DialogWidgets, ScreenshotsWithTheDefaultSkin)
{
    const QString shots = qEnvironmentVariable("QV_SCREENSHOT_DIR");
    // Skips before the skin is linked or a dialog is opened, so a normal run needs neither.
    if (shots.isEmpty())
        GTEST_SKIP() << "QV_SCREENSHOT_DIR not set";
    ASSERT_TRUE(QFile::link(QDir(kResources).filePath("skin"), m_folder.File("skin")));
    ASSERT_TRUE(QFile::copy(QDir(kResources).filePath("DefaultParam.ini"), m_folder.File("DefaultParam.ini")));
    CTermServer* gate = m_site.AddServer(m_site.AddGroup(m_site.Root(), QStringLiteral("北门")), 9);
    for (int channel = 0; channel < 6; ++channel)
        m_site.AddCamera(gate, channel, QStringLiteral("测温通道%1").arg(channel + 1));
    m_camera->m_routes[0].nDayCode = 7;
    m_camera->m_routes[0].nStartHour = 8;
    m_camera->m_routes[0].nEndHour = 18;
    m_camera->m_routes[1].strName = QStringLiteral("夜间巡航");

    CDlgPTZCycleRoute routes;
    routes.SetCamera(m_camera);
    routes.show();
    routes.grab().save(QDir(shots).filePath("cruise_routes.png"));

    // Set only after the route dialog has been grabbed; the point dialog reads the points in
    // SetCamera.
    m_camera->m_routes[0].points = {{1, 10, QStringLiteral("大门")}, {2, 15, QStringLiteral("停车场")},
                                    {-1, 5, QStringLiteral("过道")}};
    CDlgPTZCycle points;
    points.SetCamera(m_camera, 0);
    points.show();
    points.grab().save(QDir(shots).filePath("cruise_points.png"));

    CVexoLoopGroup main;
    LoopSetupContext context{{&main}, &m_site.Tree(), false};
    CDlgLoopSetup loop(context);
    // Automatic paging asks for confirmation first, and the fixed answer keeps the run from
    // waiting for a user.
    loop.m_ask = [](const QString&) { return IDYES; };
    Find<QRadioButton>(&loop, 1130)->setChecked(true);
    Click(&loop, CDlgLoopSetup::kAutoPage);
    Find<QListWidget>(&loop, CDlgLoopSetup::kCameraList)->setCurrentRow(0);
    loop.show();
    loop.grab().save(QDir(shots).filePath("patrol_setup.png"));
}

} // namespace
