#pragma once

#include "WallFixture.h"

#include "platform/marrowel/Marrowel.h"
#include "platform/sim/SimDecoder.h"
#include "platform/sim/SimSite.h"

#include "support/DecoderSite.h"
#include "support/MessageRecorder.h"

#include <memory>

// The decoder site, with a third decoder "OldBox" (10.1.0.52, 2 channels)
// that answers only the older alarm records; connections are opened for
// the test and closed with it. Notices, texts and questions are collected;
// questions are answered with m_answer.
class DecoderSimTest : public WallTest {
protected:
    static constexpr uint32_t kConnectMessage = 0x541;

    DecoderSimTest() {
        const QByteArray site = QByteArray(kDecoderSite) +
                                "[Decoder3]\r\nName=OldBox\r\nAddress=10.1.0.52\r\nPort=3000\r\nUser=admin\r\n"
                                "Password=dec\r\nChannels=2\r\nOutputs=1\r\nAlarmEx=0\r\nAlarmColumns=6\r\n";
        m_folder.Write(QStringLiteral("site.ini"), site);
        CSimSite::Instance().Load(m_folder.File(QStringLiteral("site.ini")));
        DecoderNotice::SetTextHandler([this](const QString& text) { m_texts.push_back(text); });
        DecoderNotice::SetAskHandler([this](const QString& text) {
            m_questions.push_back(text);
            return m_answer;
        });
    }
    ~DecoderSimTest() override {
        for (int handle : m_handles)
            MarrowelClose(handle);
        DecoderNotice::SetTextHandler({});
        DecoderNotice::SetAskHandler({});
        CSimSite::Instance().Unload();
    }

    static std::shared_ptr<CSimDecoder> Sim(const char* name) {
        return CSimSite::Instance().Decoder(QString::fromLatin1(name));
    }
    // A connected handle to the decoder at the address.
    int Connect(const char* address) {
        const int handle = MarrowelConnect(address, "admin", "dec", 3000, kConnectMessage, &m_window, 0, 0);
        m_handles.push_back(handle);
        const size_t before = m_window.Messages().size();
        EXPECT_TRUE(m_window.WaitFor(before + 1, 2000));
        EXPECT_EQ(m_window.Messages().back().wParam, MARROWEL_STATE_CONNECTED);
        return handle;
    }
    // A model of the decoder at the address (login admin/dec).
    static void Address(CTermDecoder& decoder, const char* address) {
        decoder.m_strAddress = QString::fromLatin1(address);
        decoder.m_strUser = QStringLiteral("admin");
        decoder.m_strPassword = QStringLiteral("dec");
    }

    MessageRecorder m_window;
    std::vector<int> m_handles;
    std::vector<QString> m_texts;
    std::vector<QString> m_questions;
    bool m_answer = false;
};
