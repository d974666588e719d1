#include "platform/quistal/Quistal.h"

#include "platform/sim/SimSite.h"

#include <atomic>

namespace {

std::atomic<bool> g_initialized = false;

void LogCall(const char* function, QList<int> values = {}) {
    SimCall call;
    call.function = QString::fromLatin1(function);
    call.values = std::move(values);
    CSimSite::Instance().CallLog().Append(std::move(call));
}

} // namespace

int QUISTAL_Initialize(int reserved) {
    LogCall("QUISTAL_Initialize", {reserved});
    g_initialized = true;
    return 1;
}

int QUISTAL_Cleanup() {
    LogCall("QUISTAL_Cleanup");
    g_initialized = false;
    return 1;
}

bool QUISTAL_IsInitialized() {
    return g_initialized;
}
