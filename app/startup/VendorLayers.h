#pragma once

// The vendor libraries of the process: every one is initialised before any
// device object exists and cleaned up only after the whole device model and
// every channel are gone. Cleanup waits for the server parameter queries
// still running before the camera SDK goes.
class CVendorLayers {
public:
    // File service, camera SDK, calibration, search, camera SDK option 6,
    // player, the other vendor's SDK, in that order.
    void Startup();
    // Relay, camera SDK, calibration, search, player, file service (stop,
    // then clean-up), the other vendor's SDK, in that order. Does nothing unless started; may run
    // more than once.
    void Cleanup();
    // Stops the two network services (stream relay, file service), whose
    // login and log callbacks read the system parameters and the system log:
    // the exit runs it before the model goes. Cleanup then skips them.
    void StopNetworkServices();

    // The input-device library, opened last at start and closed last of all.
    void OpenInputDevices();
    void CloseInputDevices();

private:
    bool m_started = false;
    bool m_servicesStopped = false;
    bool m_inputOpen = false;
};
