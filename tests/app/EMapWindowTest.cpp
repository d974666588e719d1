#include "WindowFixture.h"
#include "WindowQueries.h"

#include "app/mainwindow/MainEMap.h"
#include "app/mainwindow/MainWindowCommands.h"
#include "app/tree/LinkedChannel.h"
#include "controls/MyTreeCtrl.h"
#include "controls/StaticVideoWnd.h"
#include "emap_ptz/DlgEMapTree.h"
#include "emap_ptz/DlgEMapWnd.h"
#include "emap_ptz/DlgEditEMap.h"
#include "emap_ptz/DlgEditMapDevShow.h"
#include "emap_ptz/DlgMapEditShow.h"
#include "emap_ptz/DlgViewEMap.h"
#include "emap_ptz/EMapDevBtn.h"
#include "emap_ptz/EMapEditing.h"
#include "emap_ptz/EMapTreeItems.h"
#include "emap_ptz/EMapWndRules.h"
#include "controls/DialogControls.h"
#include "emap_ptz/VexoEMapGroup.h"
#include "model/RecGroup.h"
#include "model/SysParam.h"
#include "platform/ravelink/Ravelink.h"
#include "platform/sim/SimServer.h"
#include "support/EventWait.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

// The e-map in the running main window on the simulated site: built in the
// editor opened from the menu, shown by the e-map view command, and on the
// alarm road of a camera.

namespace {

constexpr int kGiveUpMs = 120000;
constexpr int kTimedOut = 99;
const QByteArray kSite = "[Site]\r\nLinkTime=0\r\n"
                         "[Server1]\r\nName=Gate\r\nAddress=10.0.0.1\r\nPassword=pw\r\nChannels=1\r\n";

// Screenshots go to QV_SHOT_DIR when it is set.
void Shoot(QWidget& widget, const char* name)
{
    const QString folder = qEnvironmentVariable("QV_SHOT_DIR");
    if (!folder.isEmpty())
        widget.grab().save(folder + QStringLiteral("/") + QString::fromLatin1(name) + QStringLiteral(".png"));
}

// Runs then() on the first modal window of type T that opens while action runs.
template <class T> void WhenOpen(const std::function<void()>& action, const std::function<void(T&)>& then)
{
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* opened = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!opened)
            return;
        poll.stop();
        then(*opened);
    });
    poll.start(20);
    action();
}

void Mouse(QWidget& widget, QEvent::Type type, const QPoint& at)
{
    QMouseEvent event(type, at, widget.mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

// Some pixel of the picture is not black: the stream draws into it.
bool ShowsPicture(QWidget& picture)
{
    const QImage image = picture.grab().toImage();
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            if (qGray(image.pixel(x, y)) > 40)
                return true;
    return false;
}

class EMapWindow : public WindowFixture {
protected:
    void SetUp() override
    {
        PrepareFolder(kSite);
        CSysParam params;
        params.Load();
        params.ALARMTRIGGERACTION = 2;
        ASSERT_TRUE(params.Save());
        QImage floor(480, 320, QImage::Format_RGB32);
        floor.fill(QColor(214, 226, 205));
        QPainter painter(&floor);
        painter.setPen(QPen(QColor(90, 90, 90), 4));
        painter.drawRect(20, 20, 440, 280);
        painter.drawLine(240, 20, 240, 180);
        painter.end();
        ASSERT_TRUE(floor.save(folder.File(QStringLiteral("floor.bmp")), "BMP"));
    }

    static CSimServer& Gate() { return *CSimSite::Instance().Server(QStringLiteral("Gate")); }
    static CTermCamera* Camera() { return g_pRecGroup->GetFirstServer()->FindCamera(0); }
    static bool Linked()
    {
        auto* channel = dynamic_cast<CLinkedChannel*>(Camera() ? Camera()->m_pChannel.get() : nullptr);
        return channel && channel->LinkState() == 1;
    }
    static void AlarmOnMotion()
    {
        const SCHEDULE_ENTRY allDay = {0, 0, 24, 0, SCHEDULE_ENTRY::kEveryDay, {}};
        std::fill(std::begin(Camera()->m_alarmSched[CTermCamera::kMotionKind]),
                  std::end(Camera()->m_alarmSched[CTermCamera::kMotionKind]), allDay);
    }

    // In the editor opened from the menu: a map with the floor plan, the
    // gate's camera placed through the picker and dragged to 150, 100.
    void BuildMap(CZandrelDlg& dialog)
    {
        WhenOpen<CDlgEditEMap>([&] { dialog.Commands()->OnCommand(32782); }, [&](CDlgEditEMap& editor) {
            editor.RunCommand(EMapEditing::kAddMap);
            ASSERT_EQ(editor.Tree().topLevelItemCount(), 1);
            editor.Tree().setCurrentItem(editor.Tree().topLevelItem(0));
            editor.m_chooseBitmap = [this] { return folder.File(QStringLiteral("floor.bmp")); };
            editor.RunCommand(EMapEditing::kLoadBitmap);
            WhenOpen<CDlgEditMapDevShow>([&] { editor.RunCommand(EMapEditing::kAddCameras); },
                                         [](CDlgEditMapDevShow& picker) {
                                             picker.Tree().topLevelItem(0)->setCheckState(0, Qt::Checked);
                                             picker.accept();
                                         });
            ASSERT_EQ(editor.View().Canvas().Icons().size(), 1u);
            CEMapDevBtn& icon = *editor.View().Canvas().Icons().front();
            Mouse(icon, QEvent::MouseButtonPress, {4, 4});
            Mouse(icon, QEvent::MouseMove, {154, 104});
            Mouse(icon, QEvent::MouseButtonRelease, {154, 104});
            editor.Tree().expandAll();
            Shoot(editor, "editor");
            editor.accept();
        });
    }
};

// Rule: the editor saves what it built when it closes; the e-map view shows
// it; a motion of the camera blinks its icon and, with the alarm action 2,
// opens the camera's pop-up with the live picture.
TEST_F(EMapWindow, EditedMapShowsTheAlarmOfItsCamera)
{
    bool ran = false;
    const int result = RunMainWindow(
        [&](CZandrelDlg& dialog) {
            ASSERT_TRUE(WaitFor([] { return Linked(); }));
            AlarmOnMotion();
            BuildMap(dialog);

            // Read as the next start reads it; loading binds the cameras to
            // the copy, so the process model is bound again afterwards.
            auto saved = std::make_unique<CVexoEMapGroup>();
            ASSERT_TRUE(saved->Load());
            ASSERT_EQ(saved->m_listMaps.size(), 1u);
            EXPECT_EQ(saved->m_listMaps[0]->m_strName, QStringLiteral("场景1"));
            EXPECT_EQ(saved->m_listMaps[0]->m_strBitmap, folder.File(QStringLiteral("floor.bmp")));
            ASSERT_EQ(saved->m_listMaps[0]->m_listDevices.size(), 1u);
            const CVexoEMapDev& placed = *saved->m_listMaps[0]->m_listDevices[0];
            EXPECT_EQ(QPoint(placed.m_nX, placed.m_nY), QPoint(150, 100));
            EXPECT_EQ(placed.m_strName, Camera()->m_strName);
            saved.reset();
            g_pEMapGroup->ResolveDevices();

            CMainEMap& emap = *dialog.EMap();
            dialog.Commands()->OnCommand(32783);
            ASSERT_TRUE(emap.Shown());
            EXPECT_FALSE(dialog.VideoArea()->isVisible());
            ASSERT_TRUE(WaitFor([&] { return emap.View().Canvas().Icons().size() == 1; }, 5000));
            CEMapDevBtn& icon = *emap.View().Canvas().Icons().front();
            EXPECT_EQ(icon.pos(), QPoint(150, 100));

            Gate().InjectEvent(RAVEL_EVENT_MOTION, 1 << 0);
            ASSERT_TRUE(WaitFor([&] { return emap.View().Popups().size() == 1; }, 20000));
            CDlgEMapWnd& popup = *emap.View().Popups().front();
            EXPECT_EQ(&popup.Camera(), Camera());
            ASSERT_TRUE(WaitFor([&] { return icon.IsPushed(); }, 5000)) << "blinks";
            ASSERT_TRUE(WaitFor([&] { return !icon.IsPushed(); }, 5000)) << "blinks";
            auto* picture = popup.findChild<CStaticVideoWnd*>();
            ASSERT_NE(picture, nullptr);
            EXPECT_TRUE(WaitFor([&] { return ShowsPicture(*picture); }, 10000));
            ASSERT_TRUE(WaitFor([&] { return icon.IsPushed(); }, 5000));
            Shoot(dialog, "view");
            Shoot(popup, "popup");

            // Closing the pop-up hands it back to the view.
            popup.close();
            EXPECT_TRUE(WaitFor([&] { return emap.View().Popups().empty(); }, 5000));
            ran = true;
        },
        kGiveUpMs, kTimedOut);
    EXPECT_NE(result, kTimedOut);
    EXPECT_TRUE(ran);
}

// The first item of the tree with that image.
QTreeWidgetItem* ItemWithImage(QTreeWidget& tree, int image)
{
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        if (EMapTreeItems::ImageOfItem(*it) == image)
            return *it;
    return nullptr;
}

// Rule: a preset placed from the editor's camera pop-up is stored on the
// camera's head and becomes an item below the camera; double-clicking it in
// the view recalls the preset. A device-tree reload while the view is open
// closes the pop-ups, and afterwards every item is bound to the new tree.
TEST_F(EMapWindow, PresetItemsRecallAndSurviveADeviceTreeReload)
{
    bool ran = false;
    const int result = RunMainWindow(
        [&](CZandrelDlg& dialog) {
            ASSERT_TRUE(WaitFor([] { return Linked(); }));
            BuildMap(dialog);
            WhenOpen<CDlgEditEMap>([&] { dialog.Commands()->OnCommand(32782); }, [&](CDlgEditEMap& editor) {
                editor.Tree().setCurrentItem(ItemWithImage(editor.Tree(), EMapTreeItems::kCamera));
                editor.RunCommand(EMapEditing::kAddPreset);
                ASSERT_NE(editor.PresetPopup(), nullptr);
                CDlgEMapWnd& popup = *editor.PresetPopup();
                popup.SetPresetNumber(5);
                ASSERT_TRUE(WaitFor([] { return Linked(); }, 5000));
                DialogControls::Find<QPushButton>(&popup, EMapWndRules::kPlace)->click();
                EXPECT_NE(ItemWithImage(editor.Tree(), EMapTreeItems::kPreset), nullptr);
                editor.accept();
            });
            EXPECT_TRUE(Gate().PtzState(0).presets.contains(5));
            // The head turns away from the preset.
            Gate().PtzControl(0, 1, 10, {});
            WaitFor([] { return false; }, 300);
            Gate().PtzControl(0, 15, 10, {});
            ASSERT_NE(Gate().PtzState(0).position, SimPtzPosition());

            CMainEMap& emap = *dialog.EMap();
            dialog.Commands()->OnCommand(32783);
            QTreeWidgetItem* preset = ItemWithImage(emap.Tree().Tree(), EMapTreeItems::kPreset);
            ASSERT_NE(preset, nullptr);
            emit emap.Tree().Tree().itemDoubleClicked(preset, 0);
            ASSERT_TRUE(WaitFor([&] { return emap.View().Popups().size() == 1; }, 5000));
            EXPECT_EQ(emap.View().Popups().front()->windowTitle(), EMapTreeItems::DeviceOf(preset)->m_strDisplay);
            EXPECT_TRUE(WaitFor([] { return Gate().PtzState(0).position == SimPtzPosition(); }, 5000));

            dialog.ReloadDeviceModel();
            EXPECT_TRUE(emap.View().Popups().empty());
            g_pEMapGroup->FindItem([](const CVexoEMapDev& item) {
                EXPECT_EQ(item.m_pServer, g_pRecGroup->FindServerById(item.m_nServerId));
                return false;
            });
            emap.Tree().Tree().setCurrentItem(emap.Tree().Tree().topLevelItem(0));
            EXPECT_EQ(emap.View().Canvas().Icons().size(), 2u);
            ran = true;
        },
        kGiveUpMs, kTimedOut);
    EXPECT_NE(result, kTimedOut);
    EXPECT_TRUE(ran);
}

} // namespace
