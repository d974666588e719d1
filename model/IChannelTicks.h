#pragma once

// One second of a camera channel's timed work, as the main window's device
// walk drives it once a second in this order. Each Tick counts its countdown
// while it is armed and runs its work once the count passes the limit; the
// work re-arms or clears its own countdown. GUI thread.
class IChannelTicks {
public:
    virtual ~IChannelTicks() = default;

    virtual void TickReconnect() = 0;      // -> Reconnect
    virtual void TickScheduleRecord() = 0; // -> CheckScheduleRecord
    virtual void TickNoPerson() = 0;       // -> CheckNoPersonAlarm
    virtual void TickCruise() = 0;         // -> StepCruise (route, 0, -1)
    // Every second: sounds, linked recording, preview switch, lamps, snapshots.
    virtual void OnAlarmTimer() = 0;
};
