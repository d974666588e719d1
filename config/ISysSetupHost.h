#pragma once

struct SETUP_CHANGES;

// What the system setup needs of the main window. GUI thread.
class ISysSetupHost {
public:
    virtual ~ISysSetupHost() = default;
    // The accepted settings taken up by the running program.
    virtual void ApplySettings(const SETUP_CHANGES& changes) = 0;
};
