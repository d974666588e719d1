#pragma once

#include "common/Clock.h"

#include <QDateTime>
#include <atomic>
#include <cstdint>

// The time of one second of the walk, read once for every object it ticks.
struct SecondTime {
    int64_t monotonicMs = 0;
    QDateTime local;

    static SecondTime Read(const IClock& clock) { return {clock.MonotonicMs(), clock.LocalNow()}; }
};

// One second of a live camera object's timed work, as the main window's
// device walk drives it once a second: its countdowns run their work once
// the count passes the limit, then whatever runs every second. The object
// keeps its own order. GUI thread, but for WantSeconds.
//
// The walk visits only the objects that want seconds. An object wants them
// from its creation until the walk finds it idle (ReleaseSecondsIfIdle);
// it wants them again as soon as it gets work (WantSeconds, any thread).
class ISecondTicks {
public:
    ISecondTicks();
    virtual ~ISecondTicks();
    ISecondTicks(const ISecondTicks&) = delete;
    ISecondTicks& operator=(const ISecondTicks&) = delete;

    // The second at the time of the default clock.
    virtual void OnSecond() = 0;
    // The second at the time the walk read once for all objects; by
    // default the object reads its own time as in OnSecond.
    virtual void OnSecondAt(const SecondTime& /*now*/) { OnSecond(); }

    // After its second: true when the object has nothing to do in the
    // seconds that follow; it then wants no seconds until WantSeconds. An
    // object that cannot tell is never idle.
    virtual bool ReleaseSecondsIfIdle() { return false; }

    bool WantsSeconds() const { return m_wantsSeconds.load(std::memory_order_acquire); }
    // The object has work again: the walk takes it up at its next second.
    void WantSeconds();

protected:
    // For ReleaseSecondsIfIdle, under the lock that WantSeconds' callers
    // hold when they give the object work.
    void ReleaseSeconds() { m_wantsSeconds.store(false, std::memory_order_release); }

private:
    std::atomic<bool> m_wantsSeconds{true};
};
