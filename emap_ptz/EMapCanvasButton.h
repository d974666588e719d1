#pragma once

#include <QRect>
#include <QSize>
#include <QWidget>

#include <functional>

// What the icons and links of a map canvas share: the selection frame,
// dragging within the map (in edit mode only) and the events they report
// to the canvas: 1 pressed, 2 released (icons only), 4 double click.
class CEMapCanvasButton : public QWidget {
    Q_OBJECT
public:
    enum Event : int { kPressed = 1, kReleased = 2, kDoubleClick = 4 };
    using Callback = std::function<void(CEMapCanvasButton& button, int event)>;

    CEMapCanvasButton(QWidget* canvas, const QSize& mapSize, bool draggable, Callback callback);

    bool IsSelected() const { return m_bSelected; }
    void SetSelected(bool selected);
    bool IsDraggable() const { return m_bDraggable; }
    // Moves the button to the map position.
    void SetPosition(int x, int y) { move(x, y); }

    // Writes the button's place and size into the model (edit mode).
    virtual void WriteBack() = 0;

protected:
    // Whether a release is reported (icons yes, links no).
    virtual bool ReportsRelease() const = 0;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QSize m_mapSize;
    bool m_bDraggable;
    Callback m_callback;
    bool m_bSelected = false;
    bool m_bDragging = false;
    QRect m_pressRect;
    QPoint m_pressPoint;
};
