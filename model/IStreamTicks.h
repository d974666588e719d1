#pragma once

// One second of a URL camera's timed work, as the main window's device walk
// drives it once a second in this order. Each Tick counts its countdown while
// it is armed and runs its work once the count passes the limit. GUI thread.
class IStreamTicks {
public:
    virtual ~IStreamTicks() = default;

    virtual void TickReconnect() = 0;       // past 3 seconds -> Reopen
    virtual void TickCruise() = 0;          // the PTZ link's -> StepCruise (route, 0, -1)
    virtual void CheckCruiseSchedule() = 0; // the PTZ link's, every second
    virtual void TickScheduleRecord() = 0;  // past 10 seconds -> CheckScheduleRecord
};
