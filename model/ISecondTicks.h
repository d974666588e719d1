#pragma once

// One second of a live camera object's timed work, as the main window's
// device walk drives it once a second: its countdowns run their work once
// the count passes the limit, then whatever runs every second. The object
// keeps its own order. GUI thread.
class ISecondTicks {
public:
    virtual ~ISecondTicks() = default;

    virtual void OnSecond() = 0;
};
