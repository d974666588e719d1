#include "platform/oskeltin/Oskeltin.h"

#include "platform/sim/SimSite.h"

#include <atomic>

namespace {

std::atomic<bool> g_open = false;

void LogCall(const char* function) {
    SimCall call;
    call.function = QString::fromLatin1(function);
    CSimSite::Instance().CallLog().Append(std::move(call));
}

} // namespace

int OSKELTIN_Open() {
    LogCall("OSKELTIN_Open");
    g_open = true;
    return 0;
}

int OSKELTIN_ListDevices(OSKELTIN_DEVICE*, int) {
    LogCall("OSKELTIN_ListDevices");
    return 0;
}

void OSKELTIN_Close() {
    LogCall("OSKELTIN_Close");
    g_open = false;
}

bool OSKELTIN_IsOpen() {
    return g_open;
}
