#pragma once

#include <functional>

class QMouseEvent;
class QWidget;

// Mouse-key flags of a mouse message, as the skinned buttons report them.
enum : unsigned { MK_LBUTTON = 0x0001, MK_RBUTTON = 0x0002, MK_SHIFT = 0x0004, MK_CONTROL = 0x0008, MK_MBUTTON = 0x0010 };

// Events of SKINBUTTON_CALLBACK.
enum : int { SKINBUTTON_DOWN = 1, SKINBUTTON_UP = 2 };

// How a skinned button tells its owner about the left mouse button:
// (id, event, mouse-key flags, owner, x, y in the button).
using SKINBUTTON_CALLBACK =
    std::function<void(unsigned id, int event, unsigned keyFlags, QWidget* parent, int x, int y)>;

// How a PTZ key tells its owner about presses: (user value, 1 down / 0 up, parent).
using PTZBUTTON_CALLBACK = std::function<void(int userValue, int down, QWidget* parent)>;

// The MK_ flags of a mouse event: the buttons held after it and the keys.
unsigned MouseKeyFlags(const QMouseEvent& event);

// Calls the callback, when there is one, for the mouse event.
void CallSkinButton(const SKINBUTTON_CALLBACK& callback, unsigned id, int event, const QMouseEvent& mouse,
                    QWidget* parent);
