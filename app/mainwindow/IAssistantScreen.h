#pragma once

// An assistant screen (CAssistantScreenDlg) as the main window's commands
// use it.
class IAssistantScreen {
public:
    virtual ~IAssistantScreen() = default;

    // Its audio is switched on.
    virtual bool AudioOn() const = 0;
    virtual void ClearCellSelection() = 0;
    // Its video area runs patrol (loop) view.
    virtual bool IsPatrolling() const = 0;
    // Patrol view off (CBackVideoAssis::EnableLoopView FALSE) and its seven
    // patrol-disabled tool buttons enabled.
    virtual void StopPatrol() = 0;
    virtual void ClearPatrolState() = 0;
    virtual void SetVisible(bool visible) = 0;
};
