#pragma once

#include <cstdint>

class CTermCamera;
class IScreeningChannel;
class QObject;

// The people counters of screening.
struct ScreeningCounters {
    int32_t total = 0;
    int32_t abnormal = 0;
    int32_t normal = 0;
    bool operator==(const ScreeningCounters&) const = default;
};

// The services of the main window that people screening uses.
class IScreeningHost {
public:
    virtual ~IScreeningHost() = default;

    // Receiver of the relay and LED port's notifications; it hands
    // WM_SERIAL_WRITE_ERROR to CPeopleScreening::OnPortWriteError.
    virtual QObject* SerialOwner() = 0;
    // Asks text 973 "是否退出统计？" with Yes and No; true on Yes (GUI thread).
    virtual bool ConfirmStopScreening() = 0;
    // Toolbar button 403 pressed or released, the six counter labels shown
    // or hidden (GUI thread).
    virtual void ShowScreeningState(bool on) = 0;
    // The counters into labels 1680-1682 and the screening area repainted
    // soon (timer 944923). Any thread, with the counters' lock held: a call
    // from another thread is posted to the GUI thread, which shows the
    // counters current by then.
    virtual void ShowScreeningCounters(const ScreeningCounters& counters) = 0;
    // Kills and sets the one-shot relay-off timer (timer 20, 3000 ms), whose
    // handler calls CPeopleScreening::SwitchRelaysOff. Any thread.
    virtual void RestartRelayOffTimer() = 0;
    // The channel of the camera, null when it has none. Called on the GUI
    // thread or with the device tree's lock held, for a camera in the tree.
    virtual IScreeningChannel* ScreeningChannel(CTermCamera* camera) = 0;
};
