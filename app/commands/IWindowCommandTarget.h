#pragma once

#include <vector>

class IAssistantScreen;

// What the window commands need of the main window and the subsystems
// behind it. GUI thread.
class IWindowCommandTarget {
public:
    virtual ~IWindowCommandTarget() = default;

    // The translated text in an OK box.
    virtual void ShowLangMessage(unsigned textId) = 0;
    // CZandrelDlg::OnToolButton, for the program's own toolbar commands.
    virtual void OnToolButton(int id, int event, int arg) = 0;

    // Modal dialogs: system setup, system log, patrol setup, e-map editor
    // (edit mode), device management (true when it changed the device tree
    // file).
    virtual void RunSysSetup() = 0;
    virtual void RunLoopSetup() = 0;
    virtual void RunSysLog() = 0;
    virtual void RunEMapEditor() = 0;
    virtual bool RunDeviceManage(bool autoSearch) = 0;

    // The device model read again from its file, with everything that
    // refers to it rebuilt (the reload sequence).
    virtual void ReloadDeviceModel() = 0;
    // The people-screening switch of the system parameters inverted.
    virtual void InvertScreeningSwitch() = 0;

    // E-map: the e-map tree panel's shown flag, the editing flag, the views
    // of the main window and the assistant screens cleared, their trees
    // rebuilt (the main one's root item selected), the e-map shown (the
    // page shown now saved) or hidden.
    virtual bool EMapShown() const = 0;
    virtual void SetEMapEditing(bool editing) = 0;
    virtual void ClearEMapViews() = 0;
    virtual void ReloadEMapTrees() = 0;
    virtual void ShowEMap() = 0;
    virtual void HideEMap() = 0;
    // The page saved when the e-map view opened, shown again.
    virtual void ShowSavedPage() = 0;
    // The main video area's full-screen flag.
    virtual bool VideoFullScreen() const = 0;
    virtual void UpdateWindow() = 0;

    // Patrol (loop) view of the main video area; stopping it (EnableLoopView
    // FALSE); the screening button, the device tree and the seven toolbar
    // buttons that patrol disables enabled again.
    virtual bool MainPatrolRunning() const = 0;
    virtual void StopMainPatrol() = 0;
    virtual void EnablePatrolDisabledControls() = 0;
    virtual void EnableDeviceTree() = 0;

    // The system parameters' number of assistant screens to show.
    virtual int AssistScreenSetting() const = 0;
    virtual std::vector<IAssistantScreen*> AssistScreens() = 0;
    virtual void FocusMainWindow() = 0;
};
