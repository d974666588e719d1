/*
 * Draws a picture key that can be dragged inside its parent and reports presses, clicks and double
 * clicks through a callback. A press records the key's rectangle and the pointer's place, moves
 * shift that rectangle, and a release reports a click only if no drag took place. MoveToSkinPlace
 * positions the key when the place or the pictures are set, and the limits apply to both placing
 * and dragging.
 */
#include "emap_ptz/DragBtn.h"

#include "emap_ptz/EMapCanvasRules.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr QSize kDefaultSize(34, 18);
} // namespace

CDragBtn::CDragBtn(const QString& caption, QWidget* canvas, Callback callback)
    : QWidget(canvas), m_callback(std::move(callback))
{
    // paintEvent also draws the tool tip as the key's text while no picture is loaded.
    setToolTip(caption);
    setAccessibleName(caption);
    resize(kDefaultSize);
}

bool CDragBtn::LoadBitmaps(const QString& normal, const QString& pushed)
{
    // Both pictures are loaded into locals first, so a failure keeps the previous pair.
    QPixmap normalPicture(normal);
    QPixmap pushedPicture(pushed);
    if (normalPicture.isNull() || pushedPicture.isNull())
        return false;
    m_normal = normalPicture;
    m_pushed = pushedPicture;
    if (m_skinPlace.isEmpty())
        resize(m_normal.size());
    else
        MoveToSkinPlace();
    return true;
}

void CDragBtn::SetPosition(const QRect& place, const QWidget* mainWindow)
{
    m_skinPlace = place;
    m_mainWindow = mainWindow;
    MoveToSkinPlace();
}

void CDragBtn::SetDragLimits(const QSize& limits)
{
    m_limits = limits;
    // Pulls the key inside the new limits from where it is now; it does not return to the skin
    // place.
    setGeometry(EMapCanvasRules::KeepInside(geometry(), m_limits));
}

void CDragBtn::MoveToSkinPlace()
{
    if (m_skinPlace.isEmpty() || !parentWidget())
        return;
    QRect place = m_skinPlace;
    // If the parent's corner is at (200, 100) in the main window, a skin place at (250, 130)
    // becomes (50, 30). The size stays.
    if (m_mainWindow)
        place.moveTopLeft(parentWidget()->mapFrom(m_mainWindow, m_skinPlace.topLeft()));
    setGeometry(EMapCanvasRules::KeepInside(place, m_limits));
}

void CDragBtn::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_bPressed = true;
    m_bMoved = false;
    m_pressRect = geometry();
    // Kept in parent coordinates, because the key's own coordinates move with it during a drag.
    m_pressPoint = mapToParent(event->position().toPoint());
    update();
    m_callback(kPressed);
}

void CDragBtn::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint now = mapToParent(event->position().toPoint());
    // A move event without a change of place must not turn a click into a drag.
    if (now == m_pressPoint)
        return;
    m_bMoved = true;
    // Shifts the rectangle of the press, not the last position, so clamping does not add up. A key
    // pressed at (100, 50) follows a pointer going from (110, 60) to (130, 75) to (120, 65).
    QRect moved = m_pressRect.translated(now - m_pressPoint);
    moved.moveTo(std::max(0, moved.x()), std::max(0, moved.y()));
    setGeometry(EMapCanvasRules::KeepInside(moved, m_limits));
}

void CDragBtn::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_bPressed = false;
    update();
    if (!m_bMoved)
        m_callback(kClicked);
}

void CDragBtn::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_callback(kDoubleClick);
}

void CDragBtn::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPixmap& picture = m_bPressed && !m_pushed.isNull() ? m_pushed : m_normal;
    if (!picture.isNull())
        painter.drawPixmap(rect(), picture);
    else
        painter.drawText(rect(), Qt::AlignCenter, toolTip());
    painter.setPen(m_bPressed ? QColor(255, 0, 0) : QColor(0, 0, 255));
    // A one pixel outline reaches one pixel past its rectangle at the right and bottom, so it is
    // drawn one smaller to stay visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
