#pragma once

#include "config/ISysSetupHost.h"

#include <functional>

// Takes an accepted system setup up in the running program: the system log
// moves to its new folder, the recording-disk manager gets the new disk
// table, the relay and the file service restart with their new settings.
// GUI thread.
class CSysSetupHost : public ISysSetupHost {
public:
    // showMessage shows a translated text (a service that failed to start).
    explicit CSysSetupHost(std::function<void(unsigned textId)> showMessage);

    void ApplySettings(const SETUP_CHANGES& changes) override;

private:
    std::function<void(unsigned)> m_showMessage;
};
