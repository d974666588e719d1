#pragma once

#include <QString>

class CTermDecVOut;

// What the TV-wall panel shows for the selected pane: the label, which of
// play, stop, loop and loop stop are enabled, and the audio icon.
struct WALL_PANEL_STATUS {
    QString label;
    bool play = false;
    bool stop = false;
    bool loop = false;
    bool loopStop = false;
    bool audioKnown = false; // the icon follows audioOn
    bool audioOn = false;
};

// The status for the selected window's output and its selected pane.
WALL_PANEL_STATUS ComputePanelStatus(const CTermDecVOut& output, int selectedPane);
