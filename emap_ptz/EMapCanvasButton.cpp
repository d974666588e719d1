/*
 * Turns left-button mouse input on a canvas child widget into selection, clamped dragging and
 * callback events. A press records the starting geometry and mouse point, moves work from that
 * fixed start, and a release ends the drag whether or not the subclass wants it reported.
 */
#include "emap_ptz/EMapCanvasButton.h"

#include "emap_ptz/EMapCanvasRules.h"

#include <QMouseEvent>
#include <QPointer>

CEMapCanvasButton::CEMapCanvasButton(QWidget* canvas, const QSize& mapSize, bool draggable, Callback callback)
    : QWidget(canvas), m_mapSize(mapSize), m_bDraggable(draggable), m_callback(std::move(callback))
{
}

void CEMapCanvasButton::SetSelected(bool selected)
{
    if (m_bSelected == selected)
        return;
    m_bSelected = selected;
    update();
}

void CEMapCanvasButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (m_bDraggable) {
        m_bDragging = true;
        m_pressRect = geometry();
        // Kept in parent coordinates, because the widget itself moves during the drag and its
        // local coordinates move with it.
        m_pressPoint = mapToParent(event->position().toPoint());
    }
    const bool wasSelected = m_bSelected;
    // The callback may delete this button, so the guard is checked before a member is touched
    // again.
    QPointer<CEMapCanvasButton> alive(this);
    m_callback(*this, kPressed);
    if (alive && !wasSelected)
        SetSelected(true);
}

void CEMapCanvasButton::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_bDragging)
        return;
    move(EMapCanvasRules::DraggedTo(m_pressRect, m_pressPoint, mapToParent(event->position().toPoint()), m_mapSize));
    if (parentWidget())
        parentWidget()->update();
}

void CEMapCanvasButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_bDragging = false;
    if (ReportsRelease())
        m_callback(*this, kReleased);
}

void CEMapCanvasButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_callback(*this, kDoubleClick);
}
