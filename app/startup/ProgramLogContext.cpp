/*
 * Reads the globals at each call, so a changed size or user shows at the next one.
 */
#include "app/startup/ProgramLogContext.h"

#include "common/CurrentUser.h"
#include "model/SysParam.h"

int CProgramLogContext::LogSizeMb() const {
    return g_pSysParam ? g_pSysParam->LOGSIZE : kDefaultLogSizeMb;
}

QString CProgramLogContext::OperatorName() const {
    return g_CurUser.name.Get();
}
