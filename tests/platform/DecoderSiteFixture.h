#pragma once

#include "platform/marrowel/Marrowel.h"
#include "platform/sim/SimDecoder.h"
#include "platform/sim/SimSite.h"

#include "support/MessageRecorder.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <cstring>

// A site with one camera server and two decoders: a 4-channel one with an
// output layout and a loop on channel 1, and an 8-channel one without
// layout support.
inline const char* kDecoderSite =
    "[Site]\r\n"
    "ConnectTime=300\r\n"
    "LinkTime=20\r\n"
    "[Server1]\r\n"
    "Name=Gate\r\n"
    "Address=10.1.0.5\r\n"
    "Port=5050\r\n"
    "User=admin\r\n"
    "Password=secret\r\n"
    "Channels=2\r\n"
    "ChannelNames=Door|Yard\r\n"
    "[Decoder1]\r\n"
    "Name=WallA\r\n"
    "Address=10.1.0.50\r\n"
    "Port=3000\r\n"
    "User=admin\r\n"
    "Password=dec\r\n"
    "Mac=00-1A-2B-3C-4D-5E\r\n"
    "Gateway=10.1.0.1\r\n"
    "Channels=4\r\n"
    "Outputs=1\r\n"
    "DeviceText=DEC-4\r\n"
    "LoopChannels=1\r\n"
    "[Decoder2]\r\n"
    "Name=WallB\r\n"
    "Address=10.1.0.51\r\n"
    "Port=3000\r\n"
    "User=admin\r\n"
    "Password=dec\r\n"
    "Mac=00-1A-2B-3C-4D-5F\r\n"
    "Channels=8\r\n"
    "Outputs=2\r\n"
    "LayoutSupport=0\r\n";

constexpr uint32_t kConnectMessage = 0x541;

// Loads the decoder site and unloads it afterwards.
class DecoderSiteTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder.Write(QStringLiteral("site.ini"), QByteArray(kDecoderSite));
        CSimSite::Instance().Load(m_folder.File(QStringLiteral("site.ini")));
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
