#pragma once

#include <QString>

// What the system-log writer needs from the running program at the moment
// of each write. The main window implements it over the system parameters
// and the current user; it is called from any thread that writes a record.
class ISysLogContext {
public:
    virtual ~ISysLogContext() = default;
    // LOGSIZE: the size of a full log file in units of 1,024,000 bytes.
    virtual int LogSizeMb() const = 0;
    // The name of the operator logged in now; empty before the first login.
    virtual QString OperatorName() const = 0;
};
