#include "SiteTree.h"

#include "common/CurrentUser.h"
#include "common/MessageReceiver.h"
#include "common/StaticInit.h"
#include "common/Lang.h"
#include "controls/DialogControls.h"
#include "controls/MyTreeCtrl.h"
#include "controls/Skin.h"
#include "emap_ptz/DlgEMapTree.h"
#include "emap_ptz/DlgEMapWnd.h"
#include "emap_ptz/DlgEditEMap.h"
#include "emap_ptz/DlgMapEditShow.h"
#include "emap_ptz/DragBtn.h"
#include "emap_ptz/DlgViewEMap.h"
#include "emap_ptz/EMapDevBtn.h"
#include "emap_ptz/EMapEditing.h"
#include "emap_ptz/EMapMessages.h"
#include "emap_ptz/EMapSerialClasses.h"
#include "emap_ptz/EMapSubTermBtn.h"
#include "emap_ptz/EMapTreeItems.h"
#include "emap_ptz/EMapWndRules.h"
#include "model/ModelSerialClasses.h"
#include "model/TermServer.h"
#include "support/MessageRecorder.h"
#include "support/SourceTree.h"
#include "support/TempProgramFolder.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <gtest/gtest.h>

// The e-map windows offscreen on the default skin, over a small device tree
// and a model of two root maps: "A" (camera S7/0, alarm input S7/1, output
// S7/0, link to "A1") and "B" with the sub-map "B1" (camera S7/1).

namespace {

using namespace EMapTreeItems;

// The window that hosts a map view: hands the e-map messages to its panel
// and view, as the main window does.
class Host : public CMessageReceiver<QWidget> {
public:
    CDlgEMapTree* panel = nullptr;
    int activations = 0;

protected:
    bool OnMessage(CMessageEvent& message) override
    {
        if (message.Message() == WM_EMAP_ACTIVATE) {
            ++activations;
            panel->OnActivate(message);
            return true;
        }
        if (message.Message() == WM_EMAP_WND_CLOSED) {
            panel->View().RemovePopup(static_cast<int>(message.WParam()));
            return true;
        }
        return false;
    }
};

void Mouse(QWidget& widget, QEvent::Type type, const QPoint& at)
{
    QMouseEvent event(type, at, widget.mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

void Drag(QWidget& widget, const QPoint& by)
{
    Mouse(widget, QEvent::MouseButtonPress, {2, 2});
    Mouse(widget, QEvent::MouseMove, QPoint(2, 2) + by);
    Mouse(widget, QEvent::MouseButtonRelease, QPoint(2, 2) + by);
}

class EMapWidgets : public ::testing::Test {
protected:
    EMapWidgets()
    {
        StaticInit::RegisterSerialClasses(kModelSerialClasses);
        StaticInit::RegisterSerialClasses(kEMapSerialClasses);
        QFile::link(SourceTree::Path(QStringLiteral("resources")) + QStringLiteral("/skin"), m_folder.File("skin"));
        CSkin::SetName(CSkin::kDefaultName);
        for (int right = 1; right < 14; ++right)
            g_CurUser.rights[right] = 1;
        QImage picture(300, 200, QImage::Format_RGB32);
        picture.fill(Qt::white);
        picture.save(m_folder.File("map.bmp"), "BMP");
        CTermServer* server = m_site.AddServer(m_site.Root(), 7);
        server->m_nAlarmInputs = 4;
        m_site.AddCamera(server, 0, QStringLiteral("East"));
        m_site.AddCamera(server, 1, QStringLiteral("West"));
        m_a = Map(QStringLiteral("A"), nullptr);
        m_camera = EMapEditing::AddDevice(*m_a, *server, 0, CVexoEMapDev::kCamera);
        m_input = EMapEditing::AddDevice(*m_a, *server, 1, CVexoEMapDev::kAlarmInput);
        m_output = EMapEditing::AddDevice(*m_a, *server, 0, CVexoEMapDev::kAlarmOutput);
        m_a1 = Map(QStringLiteral("A1"), m_a);
        m_b = Map(QStringLiteral("B"), nullptr);
        m_b1 = Map(QStringLiteral("B1"), m_b);
        m_west = EMapEditing::AddDevice(*m_b1, *server, 1, CVexoEMapDev::kCamera);
        m_input->m_nX = 40;
        g_pEMapGroup = &m_group;
    }
    ~EMapWidgets() override
    {
        m_panel.reset();
        m_view = nullptr;
        g_pEMapGroup = nullptr;
        g_CurUser = CURRENT_USER();
    }

    CVexoEMapTerm* Map(const QString& name, CVexoEMapTerm* parent)
    {
        CVexoEMapTerm* map = m_group.AddMap(name, parent);
        map->m_strBitmap = m_folder.File("map.bmp");
        return map;
    }
    // The main screen's view and panel on the host, the tree filled.
    void ShowPanel()
    {
        m_view = new CDlgViewEMap(false, true, 0, &m_host);
        m_panel = std::make_unique<CDlgEMapTree>(*m_view, &m_host);
        m_host.panel = m_panel.get();
        m_panel->ReloadTree();
        m_panel->ShowEMap(true);
    }
    CDlgMapEditShow& Canvas() const { return m_view->Canvas(); }
    CEMapDevBtn& IconOf(const CVexoEMapDev* item) const { return *Canvas().IconOf(*item); }

    TempProgramFolder m_folder;
    SiteTree m_site;
    CVexoEMapGroup m_group;
    CVexoEMapTerm* m_a = nullptr;
    CVexoEMapTerm* m_a1 = nullptr;
    CVexoEMapTerm* m_b = nullptr;
    CVexoEMapTerm* m_b1 = nullptr;
    CVexoEMapDev* m_camera = nullptr;
    CVexoEMapDev* m_input = nullptr;
    CVexoEMapDev* m_output = nullptr;
    CVexoEMapDev* m_west = nullptr;
    Host m_host;
    CDlgViewEMap* m_view = nullptr;
    std::unique_ptr<CDlgEMapTree> m_panel;
};

// Switching the e-map on draws the first map: a skin icon per item in list
// order, a link per sub-map 8 pixels per byte wide; the edit key is there.
TEST_F(EMapWidgets, ShowingAMapPlacesIconsAndLinks)
{
    ShowPanel();
    ASSERT_EQ(m_view->CurrentMap(), m_a);
    ASSERT_EQ(Canvas().Icons().size(), 3u);
    EXPECT_EQ(&Canvas().Icons()[1]->Item(), m_input);
    EXPECT_EQ(Canvas().Icons()[1]->pos(), QPoint(40, 0));
    EXPECT_EQ(Canvas().Icons()[0]->size(), QSize(32, 24)) << "the camera picture's size";
    EXPECT_EQ(Canvas().Icons()[0]->toolTip(), QStringLiteral("G:S7:East"));
    ASSERT_EQ(Canvas().Links().size(), 1u);
    EXPECT_EQ(Canvas().Links()[0]->size(), QSize(20, 20));
    EXPECT_EQ(Canvas().MapSize(), QSize(300, 200));
    EXPECT_NE(Canvas().EditKey(), nullptr);

    // A map whose picture cannot be read shows nothing.
    m_b->m_strBitmap = m_folder.File("missing.bmp");
    EXPECT_FALSE(m_view->ShowTerm(*m_b));
    EXPECT_EQ(m_view->CurrentMap(), nullptr);
    EXPECT_TRUE(Canvas().Icons().empty());
}

// Every second: an item in alarm alternates, back to normal once quiet; an
// output shows its state.
TEST_F(EMapWidgets, AlarmIconsBlink)
{
    ShowPanel();
    m_camera->m_nAlarmState = 1;
    m_output->m_nAlarmState = 1;
    QStringList seen;
    for (int tick = 0; tick < 3; ++tick) {
        if (tick == 2)
            m_camera->m_nAlarmState = 0;
        Canvas().Blink();
        seen << QStringLiteral("%1%2%3")
                    .arg(IconOf(m_camera).IsPushed())
                    .arg(IconOf(m_input).IsPushed())
                    .arg(IconOf(m_output).IsPushed());
    }
    EXPECT_EQ(seen, QStringList({"101", "001", "001"}));
}

// In the editor icons and links drag within the map and their places reach
// the model when the map goes; at run time they do not move.
TEST_F(EMapWidgets, OnlyTheEditorDragsWithinTheMap)
{
    ShowPanel();
    Drag(IconOf(m_camera), {50, 30});
    EXPECT_EQ(IconOf(m_camera).pos(), QPoint(0, 0));

    CDlgViewEMap editView(true, false, 0, &m_host);
    editView.ShowTerm(*m_a);
    CEMapDevBtn& icon = *editView.Canvas().IconOf(*m_camera);
    Drag(icon, {50, 30});
    EXPECT_EQ(icon.pos(), QPoint(50, 30));
    Drag(icon, {1000, -500});
    EXPECT_EQ(icon.pos(), QPoint(300 - 32, 0));
    Drag(*editView.Canvas().Links()[0], {400, 400});
    editView.ClearMap();
    EXPECT_EQ(QPoint(m_camera->m_nX, m_camera->m_nY), QPoint(268, 0));
    EXPECT_EQ(QSize(m_camera->m_nWidth, m_camera->m_nHeight), QSize(32, 24));
    EXPECT_EQ(QRect(m_a1->m_nLinkX, m_a1->m_nLinkY, m_a1->m_nLinkWidth, m_a1->m_nLinkHeight),
              QRect(280, 180, 20, 20));
}

// Double clicks: a camera opens one pop-up, a second click and its preset
// reuse it (the preset's title); inputs open nothing; a link shows its
// sub-map, selected in the tree. Closing hands the pop-up back.
TEST_F(EMapWidgets, DoubleClicksOpenPopupsAndSubMaps)
{
    ShowPanel();
    Mouse(IconOf(m_input), QEvent::MouseButtonDblClick, {2, 2});
    MessageRecorder::Pump(50);
    EXPECT_EQ(m_host.activations, 1);
    EXPECT_TRUE(m_view->Popups().empty());

    for (int i = 0; i < 2; ++i)
        Mouse(IconOf(m_camera), QEvent::MouseButtonDblClick, {2, 2});
    MessageRecorder::Pump(50);
    ASSERT_EQ(m_view->Popups().size(), 1u);
    EXPECT_EQ(m_view->Popups()[0]->windowTitle(), QStringLiteral("G:S7:East"));
    EMapEditing::PlacePreset(m_group, *m_camera, 3, nullptr);
    CVexoEMapDev* preset = m_a->m_listDevices.back().get();
    m_view->OpenPresetWnd(*preset);
    ASSERT_EQ(m_view->Popups().size(), 1u);
    EXPECT_EQ(m_view->Popups()[0]->windowTitle(), QStringLiteral("G:S7:East:预置点_3"));
    EXPECT_EQ(m_view->Popups()[0]->PresetNumber(), 3);

    m_view->Popups()[0]->close();
    MessageRecorder::Pump(50);
    EXPECT_TRUE(m_view->Popups().empty());

    Mouse(*Canvas().Links()[0], QEvent::MouseButtonDblClick, {2, 2});
    MessageRecorder::Pump(50);
    EXPECT_EQ(m_view->CurrentMap(), m_a1);
    EXPECT_EQ(MapOf(m_panel->Tree().currentItem()), m_a1);
}

// The alarm road: a camera on a sub-map of the second root map is found,
// selected, its map shown with its icon framed, and its pop-up opened; a
// camera without an item changes nothing. Pressing an icon selects its item.
TEST_F(EMapWidgets, AlarmPopupFindsTheCameraAnywhere)
{
    ShowPanel();
    m_panel->PopupDevice(*m_west);
    MessageRecorder::Pump(50);
    EXPECT_EQ(DeviceOf(m_panel->Tree().currentItem()), m_west);
    EXPECT_EQ(m_view->CurrentMap(), m_b1);
    EXPECT_TRUE(IconOf(m_west).IsSelected());
    ASSERT_EQ(m_view->Popups().size(), 1u);
    EXPECT_EQ(&m_view->Popups()[0]->Item(), m_west);

    CVexoEMapDev stranger;
    m_panel->PopupDevice(stranger);
    MessageRecorder::Pump(50);
    EXPECT_EQ(m_view->Popups().size(), 1u);

    m_view->ShowTerm(*m_a);
    Mouse(IconOf(m_output), QEvent::MouseButtonPress, {2, 2});
    EXPECT_EQ(DeviceOf(m_panel->Tree().currentItem()), m_output);
    EXPECT_TRUE(IconOf(m_output).IsSelected());

    // Leaving e-map mode closes the pop-ups and clears the map.
    m_panel->ShowEMap(false);
    EXPECT_TRUE(m_view->Popups().empty());
    EXPECT_EQ(m_view->CurrentMap(), nullptr);
}

// A click on the main screen's edit key opens the editor; dragging it does not.
TEST_F(EMapWidgets, EditKeyClickOpensTheEditor)
{
    ShowPanel();
    int opened = 0;
    Canvas().SetOpenEditor([&opened] { ++opened; });
    QWidget& key = *Canvas().EditKey();
    Mouse(key, QEvent::MouseButtonPress, {2, 2});
    Mouse(key, QEvent::MouseButtonRelease, {2, 2});
    EXPECT_EQ(opened, 1);
    const QPoint before = key.pos();
    Drag(key, {-500, 40});
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(key.pos(), QPoint(0, before.y() + 40));
}

// Without the PTZ right the pop-up is the picture only, 125 pixels lower,
// and a right click changes nothing. A stream that fails to link is
// closed and opened again later, not at once.
TEST_F(EMapWidgets, PopupKeypadNeedsThePtzRightAndFailedStreamsWait)
{
    g_CurUser.rights[CDlgEMapWnd::kPtzRight] = 0;
    CDlgEMapWnd bare(*m_camera, *m_site.Camera(7, 0), {1, false, -1}, &m_host);
    EXPECT_FALSE(bare.KeypadShown());
    g_CurUser.rights[CDlgEMapWnd::kPtzRight] = 1;
    CDlgEMapWnd full(*m_camera, *m_site.Camera(7, 0), {2, false, -1}, &m_host);
    EXPECT_TRUE(full.KeypadShown());
    EXPECT_EQ(full.height() - bare.height(), 125);
    g_CurUser.rights[CDlgEMapWnd::kPtzRight] = 0;
    QMouseEvent right(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::RightButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&bare, &right);
    EXPECT_FALSE(bare.KeypadShown());

    MessageRecorder::Pump(50); // the video starts one message later: the pop-up's own stream
    PostMessage(&full, WM_EMAPWND_LINK_EVENT, 1, 5);
    MessageRecorder::Pump(50);
    EXPECT_EQ(full.OwnStream(), -1);
    EXPECT_TRUE(full.ReopenPending());
}

// A language change reaches the panel and, through the view, the canvas's
// edit key and the open pop-ups, which keep their item's title.
TEST_F(EMapWidgets, LanguageChangeReachesKeyAndPopups)
{
    ShowPanel();
    m_view->OpenCameraWnd(*m_camera);
    ASSERT_EQ(m_view->Popups().size(), 1u);
    CDlgEMapWnd& popup = *m_view->Popups()[0];
    m_folder.Write("English.ini", "[STRINGTABLE]\r\n100000908=Edit\r\n1012121241=Go\r\n");
    SetLangFile(m_folder.File("English.ini"));
    PostMessage(m_panel.get(), WM_RELOAD_LANGUAGE);
    MessageRecorder::Pump(100);
    SetLangFile(QString());
    EXPECT_EQ(Canvas().EditKey()->toolTip(), QStringLiteral("Edit"));
    EXPECT_EQ(DialogControls::Find<QPushButton>(&popup, EMapWndRules::kGotoPreset)->text(), QStringLiteral("Go"));
    EXPECT_EQ(popup.windowTitle(), QStringLiteral("G:S7:East"));
}

// Items whose camera is gone stay, listed greyed under their own name.
TEST_F(EMapWidgets, UnboundItemsStayGreyed)
{
    m_site.RemoveCamera(7, 1);
    m_group.ResolveDevices();
    ShowPanel();
    QTreeWidgetItem* west = FindItemOf(m_panel->Tree(), m_west);
    ASSERT_NE(west, nullptr);
    EXPECT_EQ(west->text(0), QStringLiteral("West"));
    EXPECT_EQ(west->foreground(0).color(), QColor(128, 128, 128));
    EXPECT_EQ(FindItemOf(m_panel->Tree(), m_camera)->foreground(0).color(), QBrush().color());
}

// The editor: an empty tree offers "add map" only; the name counter runs
// over maps and sub-maps; a map added over a sub-map goes beside it;
// renaming an input gives its label the server path; deleting a map closes
// the preset pop-up of a camera on it; closing saves.
TEST_F(EMapWidgets, EditorCommandsChangeTheModelAndSaveOnClose)
{
    using namespace EMapEditing;
    CVexoEMapGroup empty;
    g_pEMapGroup = &empty;
    {
        CDlgEditEMap editor;
        EXPECT_EQ(editor.OfferedCommands(), std::vector<int>({kAddMap}));
        editor.RunCommand(kAddMap);
        editor.Tree().setCurrentItem(editor.Tree().topLevelItem(0));
        editor.m_chooseBitmap = [this] { return m_folder.File("map.bmp"); };
        editor.RunCommand(kLoadBitmap);
        editor.RunCommand(kAddSubMap);
        ASSERT_EQ(empty.m_listMaps.size(), 1u);
        EXPECT_EQ(empty.m_listMaps[0]->m_strName, QStringLiteral("场景1"));
        ASSERT_EQ(empty.m_listMaps[0]->m_listSubMaps.size(), 1u);
        CVexoEMapTerm* sub = empty.m_listMaps[0]->m_listSubMaps[0].get();
        EXPECT_EQ(sub->m_strName, QStringLiteral("子场景2"));
        EXPECT_EQ(editor.View().Canvas().Links().size(), 1u);
        // A picture that cannot be read is replaced through the menu.
        editor.m_chooseBitmap = [this] { return m_folder.File("missing.bmp"); };
        editor.RunCommand(kLoadBitmap);
        EXPECT_TRUE(editor.View().Canvas().Links().empty());
        editor.m_chooseBitmap = [this] { return m_folder.File("map.bmp"); };
        editor.RunCommand(kLoadBitmap);
        EXPECT_EQ(editor.View().Canvas().Links().size(), 1u);
        editor.Tree().setCurrentItem(FindItemOf(editor.Tree(), sub));
        editor.RunCommand(kAddMap);
        EXPECT_EQ(empty.m_listMaps[0]->m_listSubMaps.size(), 2u) << "beside the sub-map";
        editor.done(QDialog::Rejected);
    }
    CVexoEMapGroup read;
    ASSERT_TRUE(read.Load());
    EXPECT_EQ(read.m_listMaps[0]->m_listSubMaps[1]->m_strName, QStringLiteral("场景3"));

    g_pEMapGroup = &m_group;
    CDlgEditEMap editor;
    editor.m_ask = [](unsigned) { return true; };
    editor.Tree().setCurrentItem(FindItemOf(editor.Tree(), m_input));
    editor.RunCommand(kRename);
    QTreeWidgetItem* label = FindItemOf(editor.Tree(), m_input);
    label->setText(0, QStringLiteral("门磁"));
    EXPECT_EQ(m_input->m_strName, QStringLiteral("门磁"));
    EXPECT_EQ(label->text(0), QStringLiteral("G:S7:门磁"));

    // An alarm input picked for map A is placed at 0, 0 and listed below it.
    editor.m_pickDevices = [this](int type) {
        EXPECT_EQ(type, CVexoEMapDev::kAlarmInput);
        return std::vector<CDlgEditMapDevShow::PICKED>{{m_site.Tree().FindServerById(7), 3}};
    };
    editor.Tree().setCurrentItem(FindItemOf(editor.Tree(), m_a));
    editor.RunCommand(kAddInputs);
    CVexoEMapDev* placed = m_a->m_listDevices.back().get();
    EXPECT_EQ(placed->m_strDisplay, QStringLiteral("G:S7:报警探头4"));
    EXPECT_EQ(FindItemOf(editor.Tree(), placed)->parent(), FindItemOf(editor.Tree(), m_a));
    EXPECT_NE(editor.View().Canvas().IconOf(*placed), nullptr);
    editor.Tree().setCurrentItem(FindItemOf(editor.Tree(), placed));
    editor.RunCommand(kDeleteDevice);
    EXPECT_EQ(FindItemOf(editor.Tree(), placed), nullptr);
    EXPECT_FALSE(m_group.HasDevice(7, CVexoEMapDev::kAlarmInput, 3));

    editor.Tree().setCurrentItem(FindItemOf(editor.Tree(), m_west));
    editor.RunCommand(kAddPreset);
    ASSERT_NE(editor.PresetPopup(), nullptr);
    editor.Tree().setCurrentItem(FindItemOf(editor.Tree(), m_b));
    editor.RunCommand(kDeleteMap);
    EXPECT_EQ(editor.PresetPopup(), nullptr);
    EXPECT_EQ(m_group.m_listMaps.size(), 1u);
}

} // namespace
