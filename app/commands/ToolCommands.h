#pragma once

#include "controls/SkinButtonCallback.h"

class CMainWindowElements;
class CViewModes;
class CWindowCommands;
class IPreviewLayoutTarget;
class IToolCommandTarget;

// The dispatcher of the main window's toolbar (CZandrelDlg::OnToolButton):
// maps a button id to its action. The program calls it with button ids as
// internal commands too, always with the released event. GUI thread.
class CToolCommands {
public:
    struct SERVICES {
        const CMainWindowElements& elements;
        CViewModes& views;
        CWindowCommands& windows;
        IPreviewLayoutTarget& layout;
        IToolCommandTarget& target;
    };

    explicit CToolCommands(const SERVICES& services);

    // Acts only on the released event (2). arg: the mouse-key flags of a
    // click, or the program's value (403: -1 no question; 512: 88 LAN search).
    void OnToolButton(int id, int event, int arg);
    // The click callback for every toolbar button: its id, event and mouse
    // flags to OnToolButton. Valid while this dispatcher lives.
    SKINBUTTON_CALLBACK ButtonCallback();

private:
    // False when the command ends without the common tail.
    bool Run(int id, int arg);
    bool RunQuery();
    void RunCalibration(bool thermal);
    bool ToggleMute();
    void ClearAlarms();
    void OpenWebLink();
    void ActOnActiveCell(int id);
    void Tail();

    const CMainWindowElements& m_elements;
    CViewModes& m_views;
    CWindowCommands& m_windows;
    IPreviewLayoutTarget& m_layout;
    IToolCommandTarget& m_target;
};
