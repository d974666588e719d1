#include "platform/fenwaro/Fenwaro.h"

#include "platform/sim/SimSite.h"

#include <atomic>

namespace {

std::atomic<bool> g_started = false;

} // namespace

int FenwaroStartup(int a, int b, int c, int d, int e) {
    CSimSite::Instance().CallLog().Append("FenwaroStartup", {a, b, c, d, e});
    g_started = true;
    return 1;
}

int FenwaroCleanup() {
    CSimSite::Instance().CallLog().Append("FenwaroCleanup");
    g_started = false;
    return 1;
}

bool FenwaroIsStarted() {
    return g_started;
}
