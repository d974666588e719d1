#include "app/startup/VendorLayers.h"
#include "platform/hcnetsdk/HCNetSDK.h"
#include "platform/sim/SimSite.h"

#include <gtest/gtest.h>

namespace {

// The logged library calls among the given ones, in call order.
QStringList LoggedCalls(const QStringList& functions) {
    QStringList calls;
    for (const SimCall& call : CSimSite::Instance().CallLog().Entries())
        if (functions.contains(call.function))
            calls.append(call.function);
    return calls;
}

bool HcNetSdkStarted() {
    return NET_DVR_SetReconnect(0, 0) != 0;
}

// Every vendor library starts in its order and is cleaned up in its order,
// the other vendor's SDK included; a second clean-up does nothing.
TEST(VendorLayers, StartAndCleanUpInOrder) {
    const QStringList order = {"RAVEL_ClientStartup", "FenwaroStartup",     "RAVEL_ClientSetOption",
                               "QUISTAL_Initialize",  "RAVEL_RelayCleanup", "RAVEL_ClientCleanup",
                               "FenwaroCleanup",      "QUISTAL_Cleanup"};
    CSimSite::Instance().CallLog().Clear();
    CVendorLayers layers;
    layers.Startup();
    EXPECT_TRUE(HcNetSdkStarted());
    layers.Cleanup();
    EXPECT_FALSE(HcNetSdkStarted());
    layers.Cleanup();
    EXPECT_EQ(LoggedCalls(order), order);
}



// The exit stops the relay and the file service before the model goes; the
// clean-up then leaves them alone, and a new start serves again.
TEST(VendorLayers, NetworkServicesStopOnceBeforeTheCleanUp) {
    const QStringList services = {"RAVEL_RelayCleanup", "RAVEL_ClientCleanup"};
    CSimSite::Instance().CallLog().Clear();
    CVendorLayers layers;
    layers.Startup();
    layers.StopNetworkServices();
    EXPECT_EQ(LoggedCalls(services), QStringList{"RAVEL_RelayCleanup"});
    layers.StopNetworkServices();
    layers.Cleanup();
    EXPECT_EQ(LoggedCalls(services), (QStringList{"RAVEL_RelayCleanup", "RAVEL_ClientCleanup"}));

    CSimSite::Instance().CallLog().Clear();
    layers.Startup();
    layers.Cleanup();
    EXPECT_EQ(LoggedCalls(services), (QStringList{"RAVEL_RelayCleanup", "RAVEL_ClientCleanup"}));
}
} // namespace
