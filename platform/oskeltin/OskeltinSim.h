#pragma once

#include <QString>

// Control of the simulated input devices: a key event of the named device,
// delivered to its callback on the library's thread. False when no open
// device of that name has a callback.
namespace OskeltinSim {
bool RaiseKey(const QString& device, int type, int value);
}
