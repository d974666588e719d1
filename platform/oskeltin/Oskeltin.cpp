#include "platform/oskeltin/Oskeltin.h"

#include "platform/sim/SimSite.h"

#include <atomic>

namespace {

std::atomic<bool> g_open = false;

} // namespace

int OSKELTIN_Open() {
    CSimSite::Instance().CallLog().Append("OSKELTIN_Open");
    g_open = true;
    return 0;
}

int OSKELTIN_ListDevices(OSKELTIN_DEVICE*, int) {
    CSimSite::Instance().CallLog().Append("OSKELTIN_ListDevices");
    return 0;
}

void OSKELTIN_Close() {
    CSimSite::Instance().CallLog().Append("OSKELTIN_Close");
    g_open = false;
}

bool OSKELTIN_IsOpen() {
    return g_open;
}
