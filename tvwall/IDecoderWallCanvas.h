#pragma once

#include <QPoint>

#include <functional>
#include <memory>

class CTermDecVOut;
class QWidget;

// The wall canvas in settings mode as the TV-wall settings dialog uses it:
// output windows that can be moved and resized but not overlap, placed by
// dropping an output of the decoder tree.
class IDecoderWallCanvas {
public:
    virtual ~IDecoderWallCanvas() = default;

    virtual QWidget* Widget() = 0;
    // Brings the windows up to date with the decoder model.
    virtual void CreateOutputWindows() = 0;
    // Places the output at the screen point (a drop from the tree).
    virtual void DropOutput(const QPoint& screenPoint, CTermDecVOut* output) = 0;
    // Stores each window's rectangle in its output and the scroll state in
    // the group; nothing is written to the file.
    virtual void SaveLayout() = 0;
    // Takes back the outputs dropped since the last save.
    virtual void DiscardNewWindows() = 0;
    virtual void ActivateOutputWindow(CTermDecVOut* output) = 0;
    // Takes the output's settings-mode window off the canvas and deletes it.
    virtual void RemoveOutputWindow(CTermDecVOut* output) = 0;
};

// How the settings dialog gets its canvas: parent, and what the canvas
// calls when a window is activated (the dialog selects the output's item).
using DecoderWallCanvasFactory = std::function<std::unique_ptr<IDecoderWallCanvas>(
    QWidget* parent, std::function<void(CTermDecVOut*)> outputSelected)>;
