#pragma once

#include <QString>

// The live wall's window of one decoder output, as the decoder model uses
// it (the wall window implements it).
class IDecoderOutputWindow {
public:
    virtual ~IDecoderOutputWindow() = default;

    // The decoder's connection state (0 closed, 1 connecting, 2 connected,
    // 3 failed).
    virtual void ShowConnectState(int state) = 0;
    // The status line of a pane; panes beyond the window's are not shown.
    virtual void SetStatusText(int pane, const QString& text) = 0;
    // The selected pane, -1 for none.
    virtual int SelectedPane() const = 0;
    // The panes the window shows.
    virtual int Split() const = 0;
};
