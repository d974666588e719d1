#pragma once

class CMainWindowElements;
class CViewModes;
class IWindowCommandTarget;

// The main window's commands that open other windows or switch its view,
// and their follow-ups. Each checks the operator's right first (text 319
// "没有权限" without it). GUI thread.
class CWindowCommands {
public:
    CWindowCommands(const CMainWindowElements& elements, CViewModes& views, IWindowCommandTarget& target);

    // Runs a menu command; false for a number that is not one of these.
    bool OnCommand(int command);

    // 32779: system setup, then the assistant-screen setting.
    void OnSysSetup();
    // 32778: the system log viewer.
    void OnSysLog();
    // 32782: the e-map editor.
    void OnEditEMap();
    // 32783: the e-map view in place of the live view, or back.
    void ToggleEMapView();
    void EnterEMapView();
    void LeaveEMapView();
    // 32784: stops patrol monitoring on every screen.
    void StopPatrol();
    // 32850: the patrol setup; refused (text 247) while patrol monitoring
    // runs.
    void OnLoopSetup();
    // Device management; after a change the device model is reloaded and
    // people screening bound to it again.
    void OpenDeviceManage(bool autoSearch);
    // The one way back to the live view from the e-map or patrol.
    void ReturnToLivePreview();
    // The assistant-screen setting: 0 stops and hides every assistant
    // screen, n shows the first n.
    void UpdateMenuStates();

private:
    bool HasRight(int right) const;
    bool PatrolLatched() const;

    const CMainWindowElements& m_elements;
    CViewModes& m_views;
    IWindowCommandTarget& m_target;
};
