#include "FakePtzHost.h"
#include "SiteTree.h"

#include "common/CurrentUser.h"
#include "common/Lang.h"
#include "common/MessageEvent.h"
#include "controls/ColorStatic.h"
#include "common/ManualClock.h"
#include "controls/EditColor.h"
#include "controls/MyFourButton.h"
#include "controls/MySliderButton.h"
#include "controls/MyTwoButton.h"
#include "controls/Skin.h"
#include "controls/SkinLayout.h"
#include "controls/DialogControls.h"
#include "emap_ptz/DlgMTXCtrl.h"
#include "emap_ptz/DlgMatrixName.h"
#include "emap_ptz/DlgPTZCtrl.h"
#include "emap_ptz/MatrixNameForm.h"
#include "emap_ptz/MatrixPanelRules.h"
#include "emap_ptz/PtzPanelRules.h"
#include "model/TermServer.h"
#include "support/TempProgramFolder.h"
#include "support/SourceTree.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

// The PTZ and matrix panels as windows (offscreen) on the default skin,
// against a host that logs what reaches the cameras. With
// QV_SCREENSHOT_DIR set, the panels are saved as PNG files.

namespace {

using namespace PtzPanelRules;

const QString kResources = SourceTree::Path(QStringLiteral("resources"));

QPoint SkinPlace(const char* key)
{
    int x = 0, y = 0, w = 0, h = 0;
    ReadSkinRect(CSkin::LayoutFile(), QString::fromLatin1(key), &x, &y, &w, &h);
    return QPoint(x, y);
}

QRect SkinRect(const char* key, const char* section = nullptr)
{
    int x = 0, y = 0, w = 0, h = 0;
    ReadSkinRect(CSkin::LayoutFile(), QString::fromLatin1(key), &x, &y, &w, &h,
                 section ? QString::fromLatin1(section) : QString());
    return QRect(x, y, w, h);
}

void Click(QWidget* widget, Qt::MouseButton button = Qt::LeftButton)
{
    const QPoint at(2, 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), button, button, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

void Save(QWidget& panel, const char* name)
{
    const QString shots = qEnvironmentVariable("QV_SCREENSHOT_DIR");
    if (!shots.isEmpty())
        panel.grab().save(QDir(shots).filePath(QString::fromLatin1(name)));
}

// S7 with cameras A (channel 0) and B (channel 1); the user holds the PTZ right.
class PanelWidgets : public ::testing::Test {
protected:
    PanelWidgets()
    {
        QFile::link(QDir(kResources).filePath("skin"), folder.File("skin"));
        QFile::copy(QDir(kResources).filePath("DefaultParam.ini"), folder.File("DefaultParam.ini"));
        CSkin::SetName(CSkin::kDefaultName);
        g_CurUser.rights[CDlgPTZCtrl::kPtzRight] = 1;
        CTermServer* server = site.AddServer(site.Root(), 7);
        cameraA = site.AddCamera(server, 0, QStringLiteral("A"));
        cameraB = site.AddCamera(server, 1, QStringLiteral("B"));
        cameraA->m_strDescription = QStringLiteral("北门入口 云台");
    }
    ~PanelWidgets() override { g_CurUser = CURRENT_USER(); }

    TempProgramFolder folder;
    SiteTree site;
    FakePtzHost host;
    CTermCamera* cameraA = nullptr;
    CTermCamera* cameraB = nullptr;
};

// The panel takes the tree's place; its keys stand where the layout file
// puts them, at their _d places in the compact layout, where the address
// and cruise keys keep theirs.
TEST_F(PanelWidgets, PtzPanelNormalAndCompactLayout)
{
    CDlgPTZCtrl panel(host, 0);
    const uint8_t outputs[4] = {1, 0, 0, 1};
    const uint8_t inputs[16] = {1, 0, 1};
    panel.ShowCamera(cameraA, outputs, inputs);
    EXPECT_EQ(panel.geometry(), SkinRect("treepos", "VIDEO_WND"));
    const struct {
        int id;
        const char *normal, *compact;
    } keys[] = {
        {kLeft, "ptz_left", "ptz_left_d"},         {kRightDown, "ptz_rightdown", "ptz_rightdown_d"},
        {kZoomAdd, "ptz_zoom_add", "ptz_zoom_add_d"}, {kCall, "ptz_call", "ptz_call_d"},
        {kDevClose, "ptz_devclose", "ptz_devclose_d"}, {kCycleStart, "ptz_cyclestart", "ptz_cyclestart"},
        {kGetAddr, "ptz_getaddr", "ptz_getaddr"},
    };
    for (const auto& k : keys)
        EXPECT_EQ(panel.Key(k.id)->pos(), SkinPlace(k.normal)) << k.normal;
    EXPECT_EQ(panel.Edit(CDlgPTZCtrl::kPresetEdit)->geometry(), SkinRect("ptz_preno"));
    EXPECT_EQ(panel.Slider()->pos(), SkinPlace("ptz_speed"));
    EXPECT_EQ(panel.Lamp(2)->IsOn(), 1);
    EXPECT_EQ(panel.RelayKey(3)->IsOn(), 1);
    EXPECT_EQ(panel.DescEdit()->toPlainText(), cameraA->m_strDescription);
    panel.show();
    Save(panel, "ptz_panel.png");

    panel.SetCompactLayout(true);
    for (const auto& k : keys)
        EXPECT_EQ(panel.Key(k.id)->pos(), SkinPlace(k.compact)) << k.compact;
    EXPECT_EQ(panel.Edit(CDlgPTZCtrl::kAuxEdit)->geometry(), SkinRect("ptz_devno_d"));
    EXPECT_EQ(panel.Slider()->pos(), SkinPlace("ptz_speed_d"));
    panel.ShowExtraKeys(false);
    EXPECT_TRUE(panel.Key(kGetAddr)->isHidden());
    EXPECT_TRUE(panel.Lamp(0)->isHidden());
    Save(panel, "ptz_panel_compact.png");

    panel.ReloadSkin();
    EXPECT_FALSE(panel.IsCompact()) << "a new skin comes up in the normal layout";
    EXPECT_EQ(panel.Key(kLeft)->pos(), SkinPlace("ptz_left"));
}

// A click on a key reaches the shown camera with the bar's speed (5 until
// moved: the bar's position reads back as itself); the edits correct what
// is typed into them.
TEST_F(PanelWidgets, PtzKeysAndEditsThroughTheWindow)
{
    CDlgPTZCtrl panel(host, 0);
    panel.ShowCamera(cameraA, nullptr, nullptr);
    EXPECT_EQ(panel.Speed(), 5);
    Click(panel.Key(kLeft));
    EXPECT_EQ(host.Take(), QStringList({"Ptz(7:0,0,5)", "Ptz(7:0,14,5)"}));

    const struct {
        int edit;
        const char *typed, *shown;
    } edits[] = {
        {CDlgPTZCtrl::kPresetEdit, "300", "30"}, {CDlgPTZCtrl::kAuxEdit, "", "1"},
        {CDlgPTZCtrl::kAuxEdit, "0", "1"},       {CDlgPTZCtrl::kAddressEdit, "2560", "25"},
        {CDlgPTZCtrl::kPresetEdit, "12", "12"},
    };
    for (const auto& e : edits) {
        QLineEdit* edit = panel.Edit(e.edit);
        edit->selectAll();
        edit->insert(QString::fromLatin1(e.typed));
        EXPECT_EQ(edit->text(), QString::fromLatin1(e.shown)) << e.edit << " " << e.typed;
    }
    Click(panel.Key(kCall));
    EXPECT_EQ(host.Take(), QStringList({"Ptz(7:0,10,12)"}));
    panel.SetZoomReversed(true);
    Click(panel.Key(kZoomAdd));
    EXPECT_EQ(host.Take(), QStringList({"Ptz(7:0,8,5)", "Ptz(7:0,22,5)"}));
}

// Without the PTZ right every key is disabled and the lamps still follow;
// the address writer waits for a read.
TEST_F(PanelWidgets, KeysFollowThePtzRight)
{
    g_CurUser.rights[CDlgPTZCtrl::kPtzRight] = 0;
    CDlgPTZCtrl panel(host, 0);
    for (const int id : {kLeft, kAuto, kCallCycle, kGetAddr})
        EXPECT_FALSE(panel.Key(id)->isEnabled()) << id;
    EXPECT_FALSE(panel.RelayKey(0)->isEnabled());
    EXPECT_FALSE(panel.LocalRelayKey(0)->isEnabled());
    const uint8_t inputs[16] = {0, 1};
    panel.SetAlarmInLamps(inputs);
    EXPECT_EQ(panel.Lamp(1)->IsOn(), 1);

    g_CurUser.rights[CDlgPTZCtrl::kPtzRight] = 1;
    panel.EnableKeys(true);
    EXPECT_TRUE(panel.Key(kGetAddr)->isEnabled());
    EXPECT_FALSE(panel.Key(kSetAddr)->isEnabled());
}

// Clear alarms switches the local relay keys off; a state stored from
// another thread reaches the key with the next refresh.
TEST_F(PanelWidgets, LocalRelayLampsFollowTheirStates)
{
    CDlgPTZCtrl panel(host, 0);
    panel.SetLocalRelayState(1, 3, false);
    EXPECT_EQ(panel.LocalRelayKey(3)->IsOn(), 0);
    panel.RefreshLocalRelayLamps();
    EXPECT_EQ(panel.LocalRelayKey(3)->IsOn(), 1);
    for (unsigned output = 0; output < 8; ++output)
        panel.SetLocalRelayState(0, output, true);
    EXPECT_EQ(panel.LocalRelayKey(3)->IsOn(), 0);
}

// After a language change (message 1341) both panels show the language
// file's texts.
TEST_F(PanelWidgets, LanguageChangeTranslatesBothPanels)
{
    folder.Write(QStringLiteral("English.ini"),
                 "[LANGINFO]\r\nLanguageName=english\r\n[STRINGTABLE]\r\n1011401169=Camera:\r\n"
                 "100000327=Left\r\n100000447=Channel\r\n");
    CDlgPTZCtrl ptz(host, 0);
    CManualClock clock;
    CDlgMTXCtrl matrix(host, clock);
    EXPECT_EQ(ptz.Key(kLeft)->toolTip(), QStringLiteral("左"));
    SetLangFile(folder.File("English.ini"));
    for (QWidget* panel : std::initializer_list<QWidget*>{&ptz, &matrix})
        PostMessage(panel, CDlgPTZCtrl::kReloadLanguage);
    QCoreApplication::sendPostedEvents();
    SetLangFile(QString());
    EXPECT_EQ(ptz.Key(kLeft)->toolTip(), QStringLiteral("Left"));
    EXPECT_EQ(ptz.findChild<CColorStatic*>()->text(), QStringLiteral("Camera:"));
    EXPECT_EQ(matrix.PatrolList()->headerItem()->text(0), QStringLiteral("Channel"));
}

class MatrixPanel : public PanelWidgets {
protected:
    MatrixPanel()
    {
        cameraA->m_arrMatrixPatrol = {{11, QStringLiteral("门口"), 2}, {12, QStringLiteral("大厅"), 3}};
        cameraA->m_nMatrixMonitor = 3;
        cameraA->m_nMatrixNet = 1;
        cameraA->m_nPtzSpeed = 12;
        panel.m_setRepeat = [this](int code, int param) { repeats << QStringLiteral("%1,%2").arg(code).arg(param); };
    }
    void Key(int id) { panel.OnKeyEvent(static_cast<unsigned>(id), 2); }
    QLineEdit* CameraEdit() { return panel.Edit(CDlgMTXCtrl::kCameraEdit); }
    bool MenuKeysShown() { return !panel.Key(500)->isHidden(); }

    CManualClock clock;
    CDlgMTXCtrl panel{host, clock};
    QStringList repeats;
};

// ShowCamera fills the numbers and the list; digit keys type at the caret,
// previous stops at 0, next has no bound; null empties everything.
TEST_F(MatrixPanel, CameraNumbersAndList)
{
    panel.ShowCamera(cameraA);
    EXPECT_EQ(panel.PatrolList()->topLevelItemCount(), 2);
    EXPECT_EQ(panel.PatrolList()->topLevelItem(1)->text(1), QStringLiteral("大厅"));
    EXPECT_EQ(panel.PatrolList()->currentItem(), panel.PatrolList()->topLevelItem(1)) << "row of camera 12";
    EXPECT_EQ(panel.Edit(CDlgMTXCtrl::kMonitorEdit)->text(), "3");
    EXPECT_EQ(CameraEdit()->text(), "12");
    CameraEdit()->setCursorPosition(1);
    Key(465 + 7);
    EXPECT_EQ(CameraEdit()->text(), "172");
    Key(MatrixPanelRules::kPrev);
    EXPECT_EQ(CameraEdit()->text(), "171");
    Key(MatrixPanelRules::kDel);
    Key(MatrixPanelRules::kPrev);
    EXPECT_EQ(CameraEdit()->text(), "0");
    Key(MatrixPanelRules::kNext);
    EXPECT_EQ(CameraEdit()->text(), "1");
    EXPECT_TRUE(host.Take().isEmpty()) << "the number keys send nothing";

    panel.ShowCamera(nullptr);
    EXPECT_EQ(panel.PatrolList()->topLevelItemCount(), 0);
    EXPECT_EQ(CameraEdit()->text(), "0");
    Key(MatrixPanelRules::kEnter);
    EXPECT_TRUE(host.Take().isEmpty()) << "no camera, no command";
}

// Enter stores the three numbers in the shown camera and switches; the
// function keys send their code with the parameter; every key acts on the
// camera whose numbers the panel shows.
TEST_F(MatrixPanel, KeysActOnTheShownCamera)
{
    panel.ShowCamera(cameraA);
    CameraEdit()->setText("17");
    panel.Edit(CDlgMTXCtrl::kMonitorEdit)->setText("4");
    panel.Edit(CDlgMTXCtrl::kNetEdit)->setText("2");
    Key(MatrixPanelRules::kEnter);
    EXPECT_EQ(host.Take(), QStringList({"Ptz(7:0,35,0)", "Ptz(7:0,36,0)"}));
    EXPECT_EQ(repeats, QStringList({"35,0"}));
    EXPECT_EQ(cameraA->m_nPtzSpeed, 17);
    EXPECT_EQ(cameraA->m_nMatrixMonitor, 4);
    EXPECT_EQ(cameraA->m_nMatrixNet, 2);

    panel.ShowCamera(cameraB);
    panel.Edit(CDlgMTXCtrl::kParamEdit)->setText("6");
    Key(479); // run
    EXPECT_EQ(host.Take(), QStringList({"Ptz(7:1,37,6)"}));
    panel.Edit(CDlgMTXCtrl::kParamEdit)->setText("-1");
    Key(479);
    EXPECT_TRUE(host.Take().isEmpty()) << "a parameter of -1 sends nothing";
    EXPECT_EQ(cameraA->m_nPtzSpeed, 17) << "A untouched";
}

// The menu mode follows the camera: the menu button shows the menu keys
// and sends 48, the menu key leaves it and sends 49.
TEST_F(MatrixPanel, MenuModeFollowsTheCamera)
{
    panel.ShowCamera(cameraA);
    EXPECT_FALSE(MenuKeysShown());
    panel.OnMenuKey();
    EXPECT_TRUE(MenuKeysShown());
    EXPECT_TRUE(panel.MenuButton()->isHidden());
    Key(493);
    EXPECT_EQ(host.Take(), QStringList({"Ptz(7:0,48,0)", "Ptz(7:0,50,3)"}));
    panel.ShowCamera(cameraB);
    EXPECT_FALSE(MenuKeysShown());
    panel.ShowCamera(cameraA);
    EXPECT_TRUE(MenuKeysShown());
    Key(510);
    EXPECT_FALSE(MenuKeysShown());
    EXPECT_EQ(host.Take(), QStringList({"Ptz(7:0,49,0)"}));
    panel.ShowCamera(cameraA);
    EXPECT_FALSE(MenuKeysShown());
}

// The patrol list's commands: what the menu offers, add through the entry
// dialog, select switches to the row's camera, delete saves the tree.
TEST_F(MatrixPanel, PatrolListCommands)
{
    using Commands = std::set<int>;
    panel.ShowCamera(cameraA);
    panel.PatrolList()->clearSelection();
    EXPECT_EQ(panel.EnabledPatrolCommands(), (Commands{CDlgMTXCtrl::kAdd, CDlgMTXCtrl::kStart}));
    panel.PatrolList()->setCurrentItem(panel.PatrolList()->topLevelItem(0));
    EXPECT_EQ(panel.EnabledPatrolCommands(),
              (Commands{CDlgMTXCtrl::kAdd, CDlgMTXCtrl::kStart, CDlgMTXCtrl::kDelete, CDlgMTXCtrl::kEdit,
                        CDlgMTXCtrl::kSelect}));
    panel.m_runEntry = [](CTermCamera& camera, int index) {
        MatrixNameForm form;
        form.strCamera = QStringLiteral("20");
        form.strInterval = QStringLiteral("4");
        return !form.ApplyTo(camera, index);
    };
    panel.OnPatrolCommand(CDlgMTXCtrl::kAdd);
    ASSERT_EQ(panel.PatrolList()->topLevelItemCount(), 3);
    EXPECT_EQ(panel.PatrolList()->topLevelItem(2)->text(0), "20");

    panel.PatrolList()->setCurrentItem(panel.PatrolList()->topLevelItem(0));
    panel.OnPatrolCommand(CDlgMTXCtrl::kSelect);
    EXPECT_EQ(host.Take(), QStringList({"Ptz(7:0,35,0)", "Ptz(7:0,36,0)"}));
    EXPECT_EQ(cameraA->m_nPtzSpeed, 11);
    EXPECT_EQ(CameraEdit()->text(), "11");

    panel.OnPatrolCommand(CDlgMTXCtrl::kDelete);
    EXPECT_EQ(host.Take(), QStringList({"SaveTree"}));
    EXPECT_EQ(cameraA->m_arrMatrixPatrol.front().nCamera, 12);
    EXPECT_EQ(panel.PatrolList()->topLevelItemCount(), 2);

    host.Live({7, 0}).channel = false;
    EXPECT_TRUE(panel.EnabledPatrolCommands().empty()) << "a cell without channel greys everything";
}

// A patrol switches its camera's monitor through the list on the clock's
// seconds: 11 (2 s) at the next multiple of 2, then 12 (3 s) at the next
// multiple of 3, and so on; the shown camera's number edit follows. Stop ends the timer; a tree reload
// ends every patrol.
TEST_F(MatrixPanel, PatrolStepsOnTheClock)
{
    panel.ShowCamera(cameraA);
    panel.OnPatrolCommand(CDlgMTXCtrl::kStart);
    EXPECT_TRUE(panel.PatrolTimerRunning());
    EXPECT_EQ(panel.EnabledPatrolCommands().count(CDlgMTXCtrl::kStart), 0u);
    QStringList seconds;
    for (int second = 1; second <= 6; ++second) {
        clock.Advance(1000);
        panel.OnPatrolTimer();
        seconds << host.Take().join(QLatin1Char(' '));
        if (second == 2) {
            EXPECT_EQ(CameraEdit()->text(), "11");
        }
    }
    const QString sent = QStringLiteral("Ptz(7:0,35,0) Ptz(7:0,36,0)");
    EXPECT_EQ(seconds, QStringList({"", sent, sent, sent, "", sent})) << "ticks 2 (11), 3 (12), 4 (11), 6 (12)";
    EXPECT_EQ(cameraA->m_nPtzSpeed, 12);

    panel.OnPatrolCommand(CDlgMTXCtrl::kStop);
    EXPECT_FALSE(panel.PatrolTimerRunning());
    panel.OnPatrolCommand(CDlgMTXCtrl::kStart);
    panel.OnTreeReloaded();
    EXPECT_FALSE(panel.PatrolTimerRunning());
    clock.Advance(10000);
    panel.OnPatrolTimer();
    EXPECT_TRUE(host.Take().isEmpty());
}

// The entry dialog refuses a camera number already in the list with text
// 449 and stays open; a new number is appended and the tree saved.
TEST_F(MatrixPanel, EntryDialogRefusesADuplicateNumber)
{
    CDlgMatrixName dialog;
    QStringList messages;
    int saves = 0;
    dialog.m_showMessage = [&](const QString& text) { messages << text; };
    dialog.m_saveTree = [&] { ++saves; };
    dialog.SetEntry(cameraA, -1);
    EXPECT_EQ(DialogControls::Find<QLineEdit>(&dialog, MatrixNameForm::kIntervalEdit)->text(), "5");
    DialogControls::Find<QLineEdit>(&dialog, MatrixNameForm::kCameraEdit)->setText("11");
    dialog.accept();
    EXPECT_EQ(messages, QStringList({QStringLiteral("该通道已经存在")}));
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    DialogControls::Find<QLineEdit>(&dialog, MatrixNameForm::kCameraEdit)->setText("13");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(saves, 1);
    ASSERT_EQ(cameraA->m_arrMatrixPatrol.size(), 3u);
    EXPECT_EQ(cameraA->m_arrMatrixPatrol[2].nCamera, 13);
}

TEST_F(MatrixPanel, Screenshot)
{
    panel.ShowCamera(cameraA);
    panel.show();
    Save(panel, "matrix_panel.png");
    panel.OnMenuKey();
    Save(panel, "matrix_panel_menu.png");
    SUCCEED();
}

} // namespace
