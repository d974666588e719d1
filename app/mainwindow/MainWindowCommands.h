#pragma once

#include "app/mainwindow/IPreviewLayoutTarget.h"
#include "app/commands/IShortcutTarget.h"
#include "app/commands/IToolCommandTarget.h"
#include "app/mainwindow/IViewModeTarget.h"
#include "app/commands/IWindowCommandTarget.h"
#include "app/mainwindow/MainActiveCell.h"
#include "app/mainwindow/MainMenus.h"
#include "app/mainwindow/MainWindowElements.h"
#include "app/commands/ShortcutKeys.h"
#include "app/commands/SysSetupHost.h"
#include "app/commands/ToolCommands.h"
#include "app/mainwindow/ViewModes.h"
#include "app/commands/WindowCommands.h"
#include "app/input/IInputDevTarget.h"

#include <QObject>
#include <QPointer>
#include <functional>

class CAlarmState;
class CMainEMap;
class CAssistantScreens;
class CBackVideo;
class CDlgPTZCtrl;
class CTvWallHost;
class QTreeWidget;
class QWidget;

// The main window's commands over the parts the window owns: the toolbar
// dispatcher, the view modes, the window commands, the menus and the
// keyboard shortcuts, all acting on the window and its video area. Key
// events of the window pass the shortcuts first (an application event
// filter). Targets whose windows the program has not got leave the command
// without effect. GUI thread.
class CMainWindowCommands : public QObject,
                            public IToolCommandTarget,
                            public IWindowCommandTarget,
                            public IViewModeTarget,
                            public IPreviewLayoutTarget,
                            public IShortcutTarget,
                            public IInputDevTarget {
public:
    struct PARTS {
        QWidget& window;
        CBackVideo& video;
        QTreeWidget& deviceTree;
        CAlarmState& alarm;
        std::function<void()> menuLogin;
        std::function<void()> reloadDeviceModel;
        // Device management, modal; true when it saved a changed device tree.
        std::function<bool(bool autoSearch)> runDeviceManage;
        // The alarm-output board's handle (g_hAlarmOutPort).
        std::function<int()> alarmOutputPort;
        // The main screen's e-map (null: none).
        CMainEMap* emap = nullptr;
    };

    explicit CMainWindowCommands(const PARTS& parts);
    ~CMainWindowCommands() override;

    // Command 403 (people screening) runs this; without it the command does nothing.
    void SetScreeningSwitch(std::function<bool(int arg)> toggle) { m_toggleScreening = std::move(toggle); }
    // Menu commands whose windows the main window runs itself (SMS and
    // TV-wall settings); true when it took the command.
    void SetOwnCommands(std::function<bool(int command)> run) { m_ownCommands = std::move(run); }
    // The assistant screens (null: none).
    void SetAssistantScreens(CAssistantScreens* screens) { m_assistScreens = screens; }
    // Buttons and panels are registered here by the window.
    CMainWindowElements& Elements() { return m_elements; }
    // The PTZ panel that the keys, the clear-alarms command and the TV-wall
    // views use (null: none).
    void SetPtzPanel(CDlgPTZCtrl* panel);
    // The TV wall that menus 42899 and 32898 open (null: none).
    void SetTvWall(CTvWallHost* wall) { m_tvWall = wall; }
    // The side tab's other page (device tree or PTZ panel).
    void ToggleSideTab() { m_views.ToggleSideTab(); }
    // A side-tab page by the tab clicked (the third is the thumbnail panel).
    void SelectSideTabPage(int tab) { m_views.SelectSideTabPage(tab == 2 ? CViewModes::kThumbnailPage : tab); }
    // Builds the menus and applies the menu states and the button visibility
    // file; after every element was registered.
    void Start();
    // A menu command: the about box, the large layouts, the windows the main
    // window runs itself, then the window commands.
    void OnCommand(int command);

    // ---- IToolCommandTarget / IWindowCommandTarget ----
    void ShowLangMessage(unsigned textId) override;
    void OnToolButton(int id, int event, int arg) override;
    // The record search dialog, modal.
    void RunRecordSearch() override;
    void RunCalibrationWizard(CTermCamera& camera) override;
    bool ToggleScreening(int arg) override;
    // The head-detection threshold of the active cell's camera.
    void OpenThresholdDialog() override;
    void MenuLogin() override { m_parts.menuLogin(); }
    void ShowLayoutsPopup() override;
    void ShowMenuPopup() override;
    void OpenUrl(const QUrl& url) override;
    const CRecGroup* DeviceTree() const override;
    TREE_SELECTION SelectedTreeItem() const override;
    // The stored camera record carries no camera kind: a camera is thermal
    // when its linked channel found the device's temperature function.
    bool IsThermal(const CTermCamera& camera) const override;
    IActiveCell* ActiveCell() override;
    void PagePrev() override;
    void PageNext() override;
    void MarkMainScreenActive() override;
    std::vector<IAssistantScreen*> AssistScreens() override;
    bool AlarmSoundOn() const override;
    void SetAlarmSoundOn(bool on) override;
    void SetAlarmMuted(bool muted) override;
    void SetAlarmStart(uint32_t time) override;
    void StopAlarmSound() override;
    void ClearAllAlarms() override;
    void SwitchLocalOutputOff(int output) override;
    void SetLocalRelayState(int state, int output, bool show) override;
    // The window ends through its close box, which stops the workers itself
    // (the flow statistics' poll included, at the release of the live parts).
    void AllowClose() override {}
    void CloseFlowStatistics() override {}
    void PostClose() override;
    void PostMinimize() override;

    void RunSysSetup() override;
    // The main screen's patrol pages over the device tree.
    void RunLoopSetup() override;
    void RunSysLog() override;
    void RunEMapEditor() override;
    bool RunDeviceManage(bool autoSearch) override { return m_parts.runDeviceManage(autoSearch); }
    void ReloadDeviceModel() override { m_parts.reloadDeviceModel(); }
    void InvertScreeningSwitch() override;
    // The main screen's e-map.
    bool EMapShown() const override;
    void SetEMapEditing(bool editing) override;
    void ClearEMapViews() override;
    void ReloadEMapTrees() override;
    void ShowEMap() override;
    void HideEMap() override;
    void ShowSavedPage() override;
    bool VideoFullScreen() const override;
    void UpdateWindow() override;
    bool MainPatrolRunning() const override;
    void StopMainPatrol() override;
    // Nothing of this program starts the main screen's patrol (its start is
    // a command of the hidden menu), so no control waits to be enabled.
    void EnablePatrolDisabledControls() override {}
    void EnableDeviceTree() override;
    // ASSISTSCREENS of the system parameters, at most the screens there are.
    int AssistScreenSetting() const override;
    void FocusMainWindow() override;

    // ---- IViewModeTarget ----
    int SideTabSelection() const override { return m_sideTab; }
    void SelectSideTab(int page) override;
    QRect WindowPlacement() const override;
    void SetWindowPlacement(const QRect& frame) override;
    QRect WindowRect() const override;
    QRect ClientRect() const override;
    QSize PrimaryScreenSize() const override;
    void RedrawNow() override;
    void SetVideoFullScreen(bool full, const QRect& client, int arg) override;
    void ShowPtzExtraKeys(bool show) override;
    void SetPtzCompactLayout(bool compact) override;

    // ---- IPreviewLayoutTarget ----
    int ScreenPageCount() const override;
    int CurrentPageLayout() const override;
    void SetLayout(int cells) override;

    // ---- IShortcutTarget ----
    // The video area is made with the window and lives as long.
    bool VideoAreaExists() const override { return true; }
    bool PatrolViewOn() const override { return MainPatrolRunning(); }
    void ClickCell(int index) override;
    SPEED_SLIDER SpeedSlider() const override;
    QString PresetText() const override;
    QString AuxiliaryText() const override;
    bool ToggleAutoKey() override;
    int ToggleAlarmOutputKey(int output) override;
    void SetRepeatCommand(int code, int parameter) override;
    // The point list of the camera's first cruise route.
    void RunCruiseDialog(CTermCamera& camera) override;

    // ---- IInputDevTarget ----
    void PostKey(int key, bool down) override;
    int PageLayout() const override { return CurrentPageLayout(); }
    int ActiveCellIndex() const override;
    void SetActiveCell(int cell) override;
    void SetPreviewLayout(int cells) override;
    // The keyboard's settings panel has no counterpart here: a message says so.
    void RunControlPanel(int device) override;
    void ReturnToLivePreview() override { m_windows.ReturnToLivePreview(); }
    void OnSysSetup() override { m_windows.OnSysSetup(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool OnKey(const CShortcutKeys::KEY& key);
    // An information box over the window that does not stop it.
    void ShowMessage(const QString& text);
    void RunAboutBox();
    // Menu 32898: the wall over the video area, the PTZ panel compact.
    void EnterTvWall();
    void LeaveTvWall();

    PARTS m_parts;
    CAssistantScreens* m_assistScreens = nullptr;
    QPointer<CDlgPTZCtrl> m_ptz;
    CMainActiveCell m_activeCell;
    int m_sideTab = 0;
    CMainWindowElements m_elements;
    CViewModes m_views;
    CWindowCommands m_windows;
    CToolCommands m_tools;
    CShortcutKeys m_keys;
    CMainMenus m_menus;
    CSysSetupHost m_setupHost;
    std::function<bool(int)> m_toggleScreening;
    int m_nSavedPage = -1; // the live page shown when the e-map view opened
    std::function<bool(int)> m_ownCommands;
    CTvWallHost* m_tvWall = nullptr;
};
