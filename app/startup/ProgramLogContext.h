#pragma once

#include "common/SysLogContext.h"

// The system log's view of the running program: the log size from the
// process's system parameters and the name of the current user.
class CProgramLogContext : public ISysLogContext {
public:
    static constexpr int kDefaultLogSizeMb = 5;

    int LogSizeMb() const override;
    QString OperatorName() const override;
};
