#include "platform/fenwaro/Fenwaro.h"

#include "platform/sim/SimSite.h"

#include <atomic>

namespace {

std::atomic<bool> g_started = false;

void LogCall(const char* function, QList<int> values = {}) {
    SimCall call;
    call.function = QString::fromLatin1(function);
    call.values = std::move(values);
    CSimSite::Instance().CallLog().Append(std::move(call));
}

} // namespace

int FenwaroStartup(int a, int b, int c, int d, int e) {
    LogCall("FenwaroStartup", {a, b, c, d, e});
    g_started = true;
    return 1;
}

int FenwaroCleanup() {
    LogCall("FenwaroCleanup");
    g_started = false;
    return 1;
}

bool FenwaroIsStarted() {
    return g_started;
}
