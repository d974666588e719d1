#pragma once

#include <QPixmap>
#include <QRect>
#include <QWidget>

#include <functional>

// The "emap_edit" key of the main screen's map canvas: a picture button the
// operator may drag about the map; a click (press and release without
// dragging) reports event 2, which opens the e-map editor. Its place comes
// from the skin in main-window coordinates.
class CDragBtn : public QWidget {
    Q_OBJECT
public:
    enum Event : int { kPressed = 1, kClicked = 2, kDoubleClick = 4 };
    using Callback = std::function<void(int event)>;

    CDragBtn(const QString& caption, QWidget* canvas, Callback callback);

    // Both pictures loaded; the key then takes its skin place or the normal
    // picture's size.
    bool LoadBitmaps(const QString& normal, const QString& pushed);
    // The skin rectangle in the coordinates of mainWindow; the key moves
    // there now.
    void SetPosition(const QRect& place, const QWidget* mainWindow);
    // Limits of dragging (the map's size); empty: none.
    void SetDragLimits(const QSize& limits);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void MoveToSkinPlace();

    Callback m_callback;
    QPixmap m_normal;
    QPixmap m_pushed;
    QRect m_skinPlace;
    const QWidget* m_mainWindow = nullptr;
    QSize m_limits;
    bool m_bPressed = false;
    bool m_bMoved = false;
    QPoint m_pressPoint;
    QRect m_pressRect;
};
