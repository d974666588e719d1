/*
 * Starts and ends the vendor libraries as one unit, with flags that turn repeated calls into
 * nothing. The network services can be stopped ahead of the rest, and Cleanup then leaves out
 * those two steps. The input devices have their own flag and pair of calls, independent of the
 * others.
 */
#include "app/startup/VendorLayers.h"

#include "model/ServerParamQuery.h"
#include "platform/fenwaro/Fenwaro.h"
#include "platform/garvish/Garvish.h"
#include "platform/hcnetsdk/HCNetSDK.h"
#include "platform/oskeltin/Oskeltin.h"
#include "platform/prowdle/Prowdle.h"
#include "platform/quistal/Quistal.h"
#include "platform/quistal/QuistalSim.h"
#include "platform/ravelink/Ravelink.h"
#include "storage/FileSearchService.h"
#include "video/AsfConverter.h"

namespace {

constexpr int kRecorderLinkOption = 6;
constexpr uint32_t kHcConnectWaitMs = 2000;
constexpr uint32_t kHcConnectTries = 1;

// Deliberately empty: it gives the SDK a callback for its exceptions, and they are dropped.
void IgnoreHcException(uint32_t, int32_t, int32_t, void*) {}

// The other vendor's SDK gets its connection settings only when it started.
void StartHcNetSdk() {
    // A failed start skips only this SDK's settings; Startup goes on and still counts as started.
    if (!NET_DVR_Init())
        return;
    NET_DVR_SetConnectTime(kHcConnectWaitMs, kHcConnectTries);
    NET_DVR_SetReconnect(0, 0);
    NET_DVR_SetExceptionCallBack_V30(0, nullptr, IgnoreHcException, nullptr);
}

} // namespace

void CVendorLayers::Startup() {
    if (m_started)
        return;
    GARVISH_Initialize();
    RAVEL_ClientStartup(0, 0, 0, 0, 0);
    FenwaroStartup(0, 0, 0, 0, 0);
    ProwdleInit();
    RAVEL_ClientSetOption(kRecorderLinkOption, 1);
    QUISTAL_Initialize(0);
    QuistalSim::SetStoreSearch(CFileSearchService::SearchStore);
    QuistalSim::SetConverter(AsfConverter::Convert);
    StartHcNetSdk();
    m_started = true;
    // Reset so that a Startup following an earlier Cleanup has its relay and file service stopped
    // again next time.
    m_servicesStopped = false;
}

void CVendorLayers::Cleanup() {
    if (!m_started)
        return;
    m_started = false;
    // Must precede the library clean-ups below, as queries still running would otherwise call into
    // an SDK that is already gone.
    CServerParamQuery::WaitForQueries();
    if (!m_servicesStopped)
        RAVEL_RelayCleanup();
    RAVEL_ClientCleanup();
    FenwaroCleanup();
    ProwdleExit();
    QUISTAL_Cleanup();
    if (!m_servicesStopped)
        GARVISH_StopService();
    GARVISH_Cleanup();
    NET_DVR_Cleanup();
}

void CVendorLayers::StopNetworkServices() {
    if (!m_started || m_servicesStopped)
        return;
    // Shared with Cleanup: once set, neither the relay nor the file service is stopped a second
    // time.
    m_servicesStopped = true;
    RAVEL_RelayCleanup();
    GARVISH_StopService();
}

void CVendorLayers::OpenInputDevices() {
    if (m_inputOpen)
        return;
    OSKELTIN_Open();
    m_inputOpen = true;
}

void CVendorLayers::CloseInputDevices() {
    if (!m_inputOpen)
        return;
    m_inputOpen = false;
    OSKELTIN_Close();
}
