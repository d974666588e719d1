/*
 * Carries out the main window's commands by passing them to the parts the window owns or by
 * opening a dialog over it. A menu choice enters through OnCommand, a toolbar press through
 * OnToolButton and a key through eventFilter or PostKey into OnKey. Each is handed to a helper
 * such as m_windows, m_tools or m_keys, which was given this object at construction and calls back
 * through its interfaces to reach the video area, the e-map, the alarm state or the PTZ panel. The
 * window registers its buttons and panels in m_elements first and then calls Start.
 */
#include "app/mainwindow/MainWindowCommands.h"

#include "app/mainwindow/AssistantScreens.h"

#include "app/mainwindow/AboutDlg.h"
#include "app/services/AlarmState.h"
#include "app/mainwindow/ButtonVisibility.h"
#include "app/tree/DeviceTreeView.h"
#include "app/mainwindow/MainMenuResources.h"
#include "app/mainwindow/PreviewLayout.h"
#include "app/mainwindow/TvWallHost.h"
#include "app/mainwindow/ZandrelMessages.h"
#include "app/records/DlgVideoSearch.h"
#include "app/commands/ToolButtonIds.h"
#include "app/startup/ZandrelApp.h"
#include "common/Lang.h"
#include "common/MessageEvent.h"
#include "controls/LangMessageBox.h"
#include "common/SysLogWriter.h"
#include "config/DlgSysLog.h"
#include "config/DlgSysSetup.h"
#include "controls/MyFourButton.h"
#include "controls/MySliderButton.h"
#include "app/mainwindow/MainEMap.h"
#include "emap_ptz/DlgLoopSetup.h"
#include "emap_ptz/DlgPTZCtrl.h"
#include "emap_ptz/DlgPTZCycle.h"
#include "model/RecGroup.h"
#include "model/SysParam.h"
#include "model/VexoLoopGroup.h"
#include "platform/tindrel/Tindrel.h"
#include "screening/DlgDiagnosis1.h"
#include "screening/HDAlarmThresholdDlg.h"
#include "video/BackVideo.h"
#include "video/TemperatureLink.h"
#include "video/VideoChannel.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTreeWidget>
#include <QWindow>

// The helpers are built in the order the header declares them, not the order written here. That
// order puts m_elements before m_views, and both before m_windows and m_tools, which receive them;
// moving the declarations would hand out objects that are not built yet.
CMainWindowCommands::CMainWindowCommands(const PARTS& parts)
    : m_parts(parts), m_activeCell(parts.video),
      m_views(m_elements, *this, g_bTvWall), m_windows(m_elements, m_views, *this),
      m_tools({m_elements, m_views, m_windows, *this, *this}), m_keys(*this, *this),
      m_setupHost([this](unsigned textId) { ShowLangMessage(textId); })
{
    // Installed on the application, so eventFilter sees the events of all GUI-thread objects and
    // has to pick out the main window's own.
    qApp->installEventFilter(this);
}

CMainWindowCommands::~CMainWindowCommands()
{
    // Taken off before the members are destroyed, so that no event can reach m_keys or m_views
    // while they are going away.
    qApp->removeEventFilter(this);
}

void CMainWindowCommands::Start()
{
    CMainMenuResources::Register();
    m_menus.BuildMainMenu();
    m_windows.UpdateMenuStates();
    // Works through the ids in m_elements, so a button registered after this point would not get
    // its visibility applied.
    CButtonVisibility::Apply(m_elements);
}

void CMainWindowCommands::OnCommand(int command)
{
    // The order of the tests matters. TV-wall settings without a wall fall through to the later
    // branches, the large layouts are tried before m_ownCommands, and m_windows receives just what
    // both of them declined.
    if (command == MenuCommand::kLogin)
        MenuLogin();
    else if (command == MenuCommand::kAbout)
        RunAboutBox();
    else if (command == MenuCommand::kTvWallSettings && m_tvWall)
        m_tvWall->RunSettings();
    else if (command == MenuCommand::kEnterTvWall)
        EnterTvWall();
    else if (!CMainMenus::RunLargeLayout(*this, command) && !(m_ownCommands && m_ownCommands(command)))
        m_windows.OnCommand(command);
}

void CMainWindowCommands::OnToolButton(int id, int event, int arg)
{
    // These two buttons lead back to the ordinary views, so the wall is left before the command
    // itself runs. LeaveTvWall returns at once when the wall is not shown.
    if (id == ToolButton::kLiveView || id == ToolButton::kDeviceManage)
        LeaveTvWall();
    m_tools.OnToolButton(id, event, arg);
}

bool CMainWindowCommands::ToggleScreening(int arg)
{
    // False means either that no switch was set or that the switch itself answered false; the
    // caller cannot tell them apart.
    return m_toggleScreening && m_toggleScreening(arg);
}

void CMainWindowCommands::InvertScreeningSwitch()
{
    if (g_pSysParam)
        g_pSysParam->SCREENING = !g_pSysParam->SCREENING;
}

void CMainWindowCommands::RunLoopSetup()
{
    if (!g_pLoopGroup)
        return;
    CDlgLoopSetup dialog(LoopSetupContext{{g_pLoopGroup}, g_pRecGroup, false}, &m_parts.window);
    dialog.exec();
}

void CMainWindowCommands::RunCruiseDialog(CTermCamera& camera)
{
    CDlgPTZCycle dialog(&m_parts.window);
    dialog.SetCamera(&camera, 0);
    dialog.exec();
}

void CMainWindowCommands::RunSysSetup()
{
    if (!g_pSysParam)
        return;
    // m_setupHost was built with a callback to ShowLangMessage, so text ids reported through it
    // appear as a message box over the main window.
    CDlgSysSetup dialog(*g_pSysParam, &m_setupHost, &m_parts.window);
    dialog.exec();
}

void CMainWindowCommands::RunSysLog()
{
    if (!g_pSysLog)
        return;
    CDlgSysLog dialog(*g_pSysLog, &m_parts.window);
    dialog.exec();
}

// ---- the e-maps (the editor run over every screen's) ----

void CMainWindowCommands::RunEMapEditor()
{
    if (m_parts.emap)
        m_parts.emap->RunEditor();
}

bool CMainWindowCommands::EMapShown() const { return m_parts.emap && m_parts.emap->Shown(); }

void CMainWindowCommands::SetEMapEditing(bool editing)
{
    if (m_parts.emap)
        m_parts.emap->SetEditing(editing);
}

void CMainWindowCommands::ClearEMapViews()
{
    if (m_parts.emap)
        m_parts.emap->ClearView();
    if (m_assistScreens)
        m_assistScreens->ClearEMapViews();
}

void CMainWindowCommands::ReloadEMapTrees()
{
    // The assistant screens come before the test for the main e-map, because they have to be
    // reloaded even when the main screen has none.
    if (m_assistScreens)
        m_assistScreens->ReloadEMapTrees();
    if (!m_parts.emap)
        return;
    m_parts.emap->ReloadTree();
    // Has to follow ReloadTree, since the selection must refer to the rebuilt tree.
    m_parts.emap->SelectFirstRoot();
}

void CMainWindowCommands::ShowEMap()
{
    if (!m_parts.emap)
        return;
    // Read before the e-map is shown, so it is the live page the user was on. HideEMap does not
    // bring it back; that takes a separate call of ShowSavedPage.
    m_nSavedPage = m_parts.video.CurrentPage();
    m_parts.emap->Show(true);
}

void CMainWindowCommands::HideEMap()
{
    if (m_parts.emap)
        m_parts.emap->Show(false);
}

void CMainWindowCommands::ShowSavedPage()
{
    // The initial -1 means that no e-map has been shown yet. The saved page is kept after use, so
    // a second call shows the same page again.
    if (m_nSavedPage >= 0)
        m_parts.video.ShowPage(m_nSavedPage, -1, false);
}

void CMainWindowCommands::ShowLangMessage(unsigned textId)
{
    ShowMessage(GetLangString(textId));
}

void CMainWindowCommands::ShowMessage(const QString& text)
{
    // Allocated on the heap because open() returns while the box is still on screen; a local
    // object would vanish at the end of this method. WA_DeleteOnClose frees it when the user
    // closes it.
    auto* box = new QMessageBox(QMessageBox::Information, m_parts.window.windowTitle(), text, QMessageBox::Ok,
                                &m_parts.window);
    CentreOnOwnerWhenShown(*box);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void CMainWindowCommands::ShowLayoutsPopup()
{
    // The popup's result goes straight to the large-layout handler instead of through OnCommand,
    // and whether it was taken is ignored.
    if (g_pSysParam)
        CMainMenus::RunLargeLayout(*this, CMainMenus::ShowLayoutsPopup(*g_pSysParam, QCursor::pos()));
}

void CMainWindowCommands::ShowMenuPopup()
{
    // A result of 0 ends here as no command; anything else takes the same route as a choice from
    // the main menu.
    if (const CMyFourButton* button = m_elements.Button(ToolButton::kMenu))
        if (const int command = m_menus.ShowMenuPopup(*button))
            OnCommand(command);
}

void CMainWindowCommands::OpenUrl(const QUrl& url)
{
    QDesktopServices::openUrl(url);
}

void CMainWindowCommands::RunAboutBox()
{
    CAboutDlg about(m_parts.window.windowTitle(), &m_parts.window);
    about.exec();
}

const CRecGroup* CMainWindowCommands::DeviceTree() const
{
    // Null as long as no device tree exists, so callers have to test it.
    return g_pRecGroup;
}

bool CMainWindowCommands::AlarmSoundOn() const
{
    return m_parts.alarm.SoundOn();
}

void CMainWindowCommands::SetAlarmSoundOn(bool on)
{
    m_parts.alarm.SetSoundOn(on);
}

void CMainWindowCommands::SetAlarmMuted(bool muted)
{
    m_parts.alarm.SetMuted(muted);
}

void CMainWindowCommands::SetAlarmStart(uint32_t time)
{
    m_parts.alarm.SetStartTick(time);
}

void CMainWindowCommands::StopAlarmSound()
{
    m_parts.alarm.StopSound();
}

void CMainWindowCommands::ClearAllAlarms()
{
    if (g_pRecGroup)
        g_pRecGroup->ClearAllAlarms();
}

// Items carry their kind; a server or camera may sit at any depth below
// nested groups.
TREE_SELECTION CMainWindowCommands::SelectedTreeItem() const
{
    const QTreeWidgetItem* item = m_parts.deviceTree.currentItem();
    // The kind tag tells which one of the three pointers is filled; the other two stay null.
    switch (CDeviceTreeView::KindOf(item)) {
    case CDeviceTreeView::Kind::Group:
        return {TREE_SELECTION::kGroup, CDeviceTreeView::GroupOf(item), nullptr, nullptr};
    case CDeviceTreeView::Kind::Server:
        return {TREE_SELECTION::kServer, nullptr, CDeviceTreeView::ServerOf(item), nullptr};
    case CDeviceTreeView::Kind::Camera:
        return {TREE_SELECTION::kCamera, nullptr, nullptr, CDeviceTreeView::CameraOf(item)};
    case CDeviceTreeView::Kind::None:
        break;
    }
    return {};
}

bool CMainWindowCommands::IsThermal(const CTermCamera& camera) const
{
    // The static_cast relies on the channel being a CVideoChannel. A camera without a channel
    // gives null and counts as not thermal.
    const auto* channel = static_cast<const CVideoChannel*>(camera.m_pChannel.get());
    return channel && channel->TemperatureLink().IsOpen();
}

void CMainWindowCommands::RunCalibrationWizard(CTermCamera& camera)
{
    CDlgDiagnosis1::Open(camera, CZandrelApp::GetLanguageIndex() != 1, &m_parts.window);
}

void CMainWindowCommands::OpenThresholdDialog()
{
    // Each step may come up empty: no cell, no camera in it, or no channel on the camera. OpenFor
    // is called all the same and then receives null.
    CTermCamera* camera = m_activeCell.Exists() ? m_activeCell.ChannelCamera() : nullptr;
    CHDAlarmThresholdDlg::OpenFor(camera ? static_cast<CVideoChannel*>(camera->m_pChannel.get()) : nullptr,
                                  &m_parts.window);
}

IActiveCell* CMainWindowCommands::ActiveCell()
{
    // Points to the member itself, so the caller must not delete it or keep it beyond this
    // object's life.
    return m_activeCell.Exists() ? &m_activeCell : nullptr;
}

void CMainWindowCommands::MarkMainScreenActive()
{
    m_parts.video.SetActiveScreen();
}

void CMainWindowCommands::SwitchLocalOutputOff(int output)
{
    // The port is asked for at each call instead of being stored, so a handle that changed since
    // construction is picked up.
    TINDREL_AlarmOutput(m_parts.alarmOutputPort(), TINDREL_OUTPUT_OFF, output);
}

void CMainWindowCommands::PagePrev()
{
    m_parts.video.PagePrev();
}

void CMainWindowCommands::PageNext()
{
    m_parts.video.PageNext();
}

void CMainWindowCommands::PostClose()
{
    // Queued so that the command asking for it can return first; a direct close() would run the
    // window's shutdown in the middle of that command.
    QMetaObject::invokeMethod(&m_parts.window, &QWidget::close, Qt::QueuedConnection);
}

void CMainWindowCommands::PostMinimize()
{
    // Queued for the same reason as PostClose.
    QMetaObject::invokeMethod(&m_parts.window, &QWidget::showMinimized, Qt::QueuedConnection);
}

bool CMainWindowCommands::VideoFullScreen() const
{
    return m_parts.video.IsFullScreen();
}

void CMainWindowCommands::UpdateWindow()
{
    m_parts.window.update();
}

std::vector<IAssistantScreen*> CMainWindowCommands::AssistScreens()
{
    return m_assistScreens ? m_assistScreens->AsAssistantScreens() : std::vector<IAssistantScreen*>{};
}

int CMainWindowCommands::AssistScreenSetting() const
{
    const int screens = m_assistScreens ? static_cast<int>(m_assistScreens->Screens().size()) : 0;
    // With two assistant screens a setting of 3 gives 2 and a setting of -1 gives 0. Without
    // screens or system parameters the answer is 0.
    return g_pSysParam ? std::clamp(g_pSysParam->ASSISTSCREENS, 0, screens) : 0;
}

bool CMainWindowCommands::MainPatrolRunning() const
{
    return m_parts.video.IsLoopView();
}

void CMainWindowCommands::StopMainPatrol()
{
    m_parts.video.EnableLoopView(false);
}

void CMainWindowCommands::EnableDeviceTree()
{
    m_parts.deviceTree.setEnabled(true);
}

void CMainWindowCommands::FocusMainWindow()
{
    m_parts.window.activateWindow();
}

QRect CMainWindowCommands::WindowPlacement() const
{
    // The rectangle the window has when neither maximized nor full screen, so a placement taken
    // while maximized still restores properly.
    return m_parts.window.normalGeometry();
}

void CMainWindowCommands::SetWindowPlacement(const QRect& frame)
{
    // Leaves the maximized or full-screen state first, so that the rectangle applies to the normal
    // window. Like normalGeometry, setGeometry leaves out the window frame, so the value from
    // WindowPlacement can be passed back unchanged.
    m_parts.window.showNormal();
    m_parts.window.setGeometry(frame);
}

QRect CMainWindowCommands::WindowRect() const
{
    // Includes the title bar and borders, which ClientRect leaves out.
    return m_parts.window.frameGeometry();
}

QRect CMainWindowCommands::ClientRect() const
{
    // For a top-level window this is in screen coordinates, so its corner is not 0,0.
    return m_parts.window.geometry();
}

QSize CMainWindowCommands::PrimaryScreenSize() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen the size is invalid, with width and height -1, so test it before
    // calculating with it.
    return screen ? screen->size() : QSize();
}

void CMainWindowCommands::RedrawNow()
{
    // Paints before returning, whereas update() in UpdateWindow just schedules a paint for the
    // event loop.
    m_parts.window.repaint();
}

void CMainWindowCommands::SetVideoFullScreen(bool full, const QRect& client, int arg)
{
    m_parts.video.SetFullScreen(full, client, arg);
}

int CMainWindowCommands::ScreenPageCount() const
{
    return m_parts.video.PageCount();
}

int CMainWindowCommands::CurrentPageLayout() const
{
    return m_parts.video.GetPageLayout();
}

void CMainWindowCommands::SetLayout(int cells)
{
    m_parts.video.SetLayout(cells, -1);
}

void CMainWindowCommands::ClickCell(int index)
{
    // Valid cells run from 0 to kMaxCells - 1; a click outside that range is ignored.
    if (index >= 0 && index < CBackVideo::kMaxCells)
        m_parts.video.SetActiveCell(index);
}

// Key events reach the window first; one eaten there goes nowhere else.
bool CMainWindowCommands::eventFilter(QObject* watched, QEvent* event)
{
    const bool down = event->type() == QEvent::KeyPress;
    // Qt delivers a key to the native window first and then to the focused widget. Matching the
    // window handle handles each key once, and leaves alone the keys of dialogs, which have native
    // windows of their own.
    if ((!down && event->type() != QEvent::KeyRelease) || watched != m_parts.window.windowHandle())
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    return OnKey({down, key->key(), key->modifiers(), key->isAutoRepeat()});
}

bool CMainWindowCommands::OnKey(const CShortcutKeys::KEY& key)
{
    // Tested before the shortcuts, so Escape leaves full screen whatever they would do with it.
    // The release of Escape, and its press outside full screen, go on to m_keys.
    if (key.down && key.key == Qt::Key_Escape && VideoFullScreen()) {
        m_views.SetFullScreen(false, -1);
        return true;
    }
    return m_keys.PreTranslate(key);
}

void CMainWindowCommands::RunRecordSearch()
{
    CDlgVideoSearch dialog(CDlgVideoSearch::ProgramServices(&m_parts.window), &m_parts.window);
    dialog.exec();
}

void CMainWindowCommands::SelectSideTab(int page)
{
    // Stored before the tab bar is looked up, so SideTabSelection is right even when no tab bar is
    // registered.
    m_sideTab = page;
    if (auto* tab = qobject_cast<QTabBar*>(m_elements.PanelWidget(CMainWindowElements::Panel::SideTab))) {
        // setCurrentIndex would emit currentChanged as if the user had switched tabs; the blocker
        // keeps this change quiet.
        const QSignalBlocker quiet(tab);
        // The thumbnail page has a page value of its own but sits on the third tab, index 2;
        // SelectSideTabPage in the header maps the other way.
        tab->setCurrentIndex(page == CViewModes::kThumbnailPage ? 2 : page);
    }
}

void CMainWindowCommands::SetLocalRelayState(int state, int output, bool show)
{
    if (m_ptz)
        m_ptz->SetLocalRelayState(state, static_cast<unsigned>(output), show);
}

void CMainWindowCommands::ShowPtzExtraKeys(bool show)
{
    if (m_ptz)
        m_ptz->ShowExtraKeys(show);
}

void CMainWindowCommands::SetPtzCompactLayout(bool compact)
{
    if (m_ptz)
        m_ptz->SetCompactLayout(compact);
}

IShortcutTarget::SPEED_SLIDER CMainWindowCommands::SpeedSlider() const
{
    if (!m_ptz)
        return {};
    const CMySliderButton& slider = *m_ptz->Slider();
    return {slider.width(), slider.FillWidth(), slider.Minimum(), slider.Maximum()};
}

QString CMainWindowCommands::PresetText() const
{
    return m_ptz ? m_ptz->PresetText() : QString();
}

QString CMainWindowCommands::AuxiliaryText() const
{
    return m_ptz ? m_ptz->AuxText() : QString();
}

bool CMainWindowCommands::ToggleAutoKey()
{
    return m_ptz && m_ptz->ToggleAutoKey();
}

int CMainWindowCommands::ToggleAlarmOutputKey(int output)
{
    return m_ptz ? m_ptz->ToggleAlarmOutputKey(output) : 0;
}

void CMainWindowCommands::SetRepeatCommand(int code, int parameter)
{
    if (m_ptz)
        m_ptz->SetRepeatCommand(code, parameter);
}

void CMainWindowCommands::SetPtzPanel(CDlgPTZCtrl* panel)
{
    // Held in a QPointer, which turns null when the panel is destroyed. That is why the PTZ
    // methods test it at each call and otherwise do nothing or return an empty, false or zero
    // result.
    m_ptz = panel;
}

void CMainWindowCommands::PostKey(int key, bool down)
{
    // Enters at OnKey, past the event filter, so the key works whichever window has the focus.
    // Queuing moves it to this object's thread, and Qt drops the call if this object is destroyed
    // first.
    QMetaObject::invokeMethod(
        this, [this, key, down] { OnKey({down, key, Qt::NoModifier, false}); }, Qt::QueuedConnection);
}

int CMainWindowCommands::ActiveCellIndex() const
{
    return m_parts.video.GetActiveCellIndex();
}

void CMainWindowCommands::SetActiveCell(int cell)
{
    m_parts.video.SetActiveCell(cell);
}

void CMainWindowCommands::SetPreviewLayout(int cells)
{
    // The choice is made in CPreviewLayout, which reads the page state and sets the layout through
    // this object's IPreviewLayoutTarget methods.
    CPreviewLayout::Apply(*this, cells);
}

void CMainWindowCommands::RunControlPanel(int)
{
    ShowMessage(QStringLiteral("此系统没有控制键盘的设置面板。"));
}

void CMainWindowCommands::EnterTvWall()
{
    if (!m_tvWall || !m_tvWall->Panel())
        return;
    // Read before the panels are hidden, so the wall gets the area the video occupied.
    const QRect area = m_parts.video.geometry();
    m_views.ShowMainPanels(false);
    m_views.ShowPtzExtraKeys(false);
    m_tvWall->Enter(area, 0);
    // Posted, so it is handled after the wall is up; CMainWindowMessages then takes the flag as
    // the PTZ auto state.
    PostMessage(&m_parts.window, WM_DECODER_PANE_SELECT, m_tvWall->SelectedPtzFlag());
}

void CMainWindowCommands::LeaveTvWall()
{
    // Without the test for a shown wall, an ordinary press of the live-view button would turn the
    // extra PTZ keys on.
    if (!m_tvWall || !m_tvWall->Shown())
        return;
    m_tvWall->Leave();
    m_views.ShowPtzExtraKeys(true);
}
