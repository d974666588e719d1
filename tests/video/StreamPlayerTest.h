#pragma once

#include "video/MediaLibrary.h"
#include "video/VLCMediaPlayer.h"

#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

// The codes a player reported, for the test thread to wait on.
class CodeLog {
public:
    static void Callback(void*, TuvikVLCMediaPlayer::STREAMPLAYCODE code, void* user) {
        auto* log = static_cast<CodeLog*>(user);
        {
            std::lock_guard lock(log->m_mutex);
            log->m_codes.push_back(code);
        }
        log->m_changed.notify_all();
    }
    bool WaitFor(TuvikVLCMediaPlayer::STREAMPLAYCODE code, int timeoutMs) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                  [&] { return std::find(m_codes.begin(), m_codes.end(), code) != m_codes.end(); });
    }
    size_t Count() {
        std::lock_guard lock(m_mutex);
        return m_codes.size();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<TuvikVLCMediaPlayer::STREAMPLAYCODE> m_codes;
};

// Tests of the stream player: one player on the system's media library for
// the whole suite, and a program folder for each test.
class StreamPlayerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_player = new TuvikVLCMediaPlayer::VLCMediaPlayer(kSystemMediaLibrary); }
    static void TearDownTestSuite() {
        delete s_player;
        s_player = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_player->IsEnabled()) << "the system's libvlc must be installed"; }

    static inline TuvikVLCMediaPlayer::VLCMediaPlayer* s_player = nullptr;
    TempProgramFolder m_folder;
};
