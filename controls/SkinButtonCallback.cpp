/*
 * Translates a Qt mouse event into the MK_ flags and the whole-pixel, widget-relative position
 * that a SKINBUTTON_CALLBACK receives.
 */
#include "controls/SkinButtonCallback.h"

#include <QMouseEvent>

unsigned MouseKeyFlags(const QMouseEvent& event) {
    unsigned flags = 0;
    // buttons() is the state after the event: releasing the only held button, the left one, with
    // Shift down gives MK_SHIFT alone, 0x0004.
    if (event.buttons() & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (event.buttons() & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (event.buttons() & Qt::MiddleButton)
        flags |= MK_MBUTTON;
    if (event.modifiers() & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (event.modifiers() & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

void CallSkinButton(const SKINBUTTON_CALLBACK& callback, unsigned id, int event, const QMouseEvent& mouse,
                    QWidget* parent) {
    if (!callback)
        return;
    const QPoint at = mouse.position().toPoint();
    callback(id, event, MouseKeyFlags(mouse), parent, at.x(), at.y());
}
