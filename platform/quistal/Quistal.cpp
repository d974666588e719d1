#include "platform/quistal/Quistal.h"

#include "platform/sim/SimSite.h"

#include <atomic>

namespace {

std::atomic<bool> g_initialized = false;

} // namespace

int QUISTAL_Initialize(int reserved) {
    CSimSite::Instance().CallLog().Append("QUISTAL_Initialize", {reserved});
    g_initialized = true;
    return 1;
}

int QUISTAL_Cleanup() {
    CSimSite::Instance().CallLog().Append("QUISTAL_Cleanup");
    g_initialized = false;
    return 1;
}

bool QUISTAL_IsInitialized() {
    return g_initialized;
}
