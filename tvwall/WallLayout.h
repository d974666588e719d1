#pragma once

#include <QRect>
#include <QString>

#include <vector>

class CTermDecVOut;

// Where an output window puts its panes, when a pane stands for a channel,
// and what the panes say about the decoder's connection. Plain functions
// of the model, no widgets.
namespace WallLayout {

inline constexpr int kPanes = 9; // panes of an output window

struct PanePlace {
    int pane = 0;
    QRect rect; // client coordinates of the window
};

// The panes the split shows in a window client of width x height, in pane
// order. Splits other than 4, 6, 8 and 9 show pane 0 alone.
std::vector<PanePlace> PanePlaces(int split, int width, int height);
// The rectangle of a maximised pane.
QRect MaximisedRect(int width, int height);
// The output maps a channel to the pane and shows that channel (its
// resolution code is set, or the decoder generated the layout).
bool PaneInUse(const CTermDecVOut& output, int pane);
// The pane text for the decoder's state: when the panes are refreshed, and
// when the connection state changes (a few states read differently).
QString RefreshStateText(int state);
QString ConnectStateText(int state);

} // namespace WallLayout
