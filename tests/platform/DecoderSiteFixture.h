/*
 * Gives the decoder tests a simulated site, loaded from a freshly written site.ini before a test
 * and unloaded after it. Tests work on it from two sides: through the Marrowel calls, using a
 * handle from ConnectTo, and directly through Decoder, to cause faults or look at the result.
 * Connection outcomes arrive as kConnectMessage in a MessageRecorder.
 */
#pragma once

#include "platform/marrowel/Marrowel.h"
#include "platform/sim/SimDecoder.h"
#include "platform/sim/SimSite.h"

#include "support/DecoderSite.h"
#include "support/MessageRecorder.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <cstring>

constexpr uint32_t kConnectMessage = 0x541;

// Loads the decoder site and unloads it afterwards.
class DecoderSiteTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder.Write(QStringLiteral("site.ini"), QByteArray(kDecoderSite));
        CSimSite::Instance().Load(m_folder.File(QStringLiteral("site.ini")));
        // The call log belongs to the one site instance, so it is emptied for tests that count
        // calls.
        CSimSite::Instance().CallLog().Clear();
    }
    void TearDown() override { CSimSite::Instance().Unload(); }

    static std::shared_ptr<CSimDecoder> Decoder(const char* name) {
        return CSimSite::Instance().Decoder(QString::fromLatin1(name));
    }
    // A connected handle to the decoder at address (fails the test otherwise).
    int ConnectTo(const char* address, MessageRecorder& window) {
        const int handle = MarrowelConnect(address, "admin", "dec", 3000, kConnectMessage, &window, 0, 0);
        EXPECT_NE(handle, -1);
        EXPECT_TRUE(window.WaitFor(1, 2000));
        // The whole list is compared, so a window used before must be cleared first.
        EXPECT_EQ(window.WParams(kConnectMessage), (std::vector<intptr_t>{MARROWEL_STATE_CONNECTED}));
        return handle;
    }
    static DECODER_CAMERA_REQUEST Request(const char* user, const char* password, int cameraChannel) {
        DECODER_CAMERA_REQUEST request{};
        std::strcpy(request.szServerName, "Gate");
        std::strcpy(request.szServerAddress, "10.1.0.5");
        request.byCameraChannel = uint8_t(cameraChannel);
        request.wServerPort = 5050;
        std::strcpy(request.szUser, user);
        std::strcpy(request.szPassword, password);
        return request;
    }

    TempProgramFolder m_folder;
};
