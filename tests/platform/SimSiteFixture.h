#pragma once

#include "common/ManualClock.h"
#include "platform/ravelink/Ravelink.h"
#include "platform/sim/SimServer.h"
#include "platform/sim/SimSite.h"

#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A small site: a two-channel gate camera (visible, thermal) with an alarm
// box, a 16-channel hall server registered at the domain server.
inline const char* kTestSite =
    "[Site]\r\n"
    "ConnectTime=600\r\n"
    "LinkTime=30\r\n"
    "FrameRate=25\r\n"
    "DdnsAddress=ddns.test\r\n"
    "DdnsPort=7070\r\n"
    "[Server1]\r\n"
    "Name=Gate\r\n"
    "Address=10.1.0.5\r\n"
    "Port=5050\r\n"
    "User=admin\r\n"
    "Password=secret\r\n"
    "Channels=2\r\n"
    "AlarmInputs=4\r\n"
    "DeviceText=TF/Thermal:01\r\n"
    "DeviceType=2\r\n"
    "ThermalChannels=1\r\n"
    "AlarmBox=1\r\n"
    "AlarmBoxAddress=1\r\n"
    "FeverEvery=0\r\n"
    "[Server2]\r\n"
    "Name=Hall\r\n"
    "Address=10.1.0.6\r\n"
    "Port=5050\r\n"
    "Password=pw\r\n"
    "Channels=16\r\n"
    "RefuseCommands=144\r\n"
    "Domain=1\r\n";

// Loads the test site into the simulator and closes everything afterwards.
class SimSiteTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder.Write(QStringLiteral("site.ini"), QByteArray(kTestSite));
        CSimSite::Instance().Load(m_folder.File(QStringLiteral("site.ini")));
    }
    void TearDown() override {
        RAVEL_ClientCleanup();
        CSimSite::Instance().Unload();
    }

    std::shared_ptr<CSimServer> Server(const char* name) { return CSimSite::Instance().Server(QString::fromLatin1(name)); }

    TempProgramFolder m_folder;
};

// Stops the simulator's time for a test, which moves it with Advance(), and
// reloads the site so that its scene time starts now; at the end it unloads
// the site, so that no server thread outlives the test. The clock lives as
// long as the program, so no simulator thread can ever read a destroyed clock.
class FrozenTime {
public:
    explicit FrozenTime(const QString& siteFile) : m_previous(SetDefaultClock(&Clock())) {
        CSimSite::Instance().Load(siteFile);
    }
    ~FrozenTime() {
        CSimSite::Instance().Unload();
        SetDefaultClock(m_previous);
    }
    void Advance(int64_t ms) { Clock().Advance(ms); }

private:
    static CManualClock& Clock() {
        static CManualClock clock;
        return clock;
    }
    IClock* m_previous;
};

// Closes every handle when it goes out of scope. Declared after the locals
// that callbacks write to, it keeps callbacks from outliving them even when
// an assertion ends the test early.
struct CloseAllAtExit {
    ~CloseAllAtExit() { RAVEL_ClientCleanup(); }
};

// Collects what a library thread reports, for the test thread to wait on.
template <class T>
class Collected {
public:
    void Add(const T& item) {
        {
            std::lock_guard lock(m_mutex);
            m_items.push_back(item);
        }
        m_changed.notify_all();
    }
    bool WaitFor(size_t count, int timeoutMs) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_items.size() >= count; });
    }
    // Waits until some item satisfies the test.
    bool WaitUntil(const std::function<bool(const T&)>& test, int timeoutMs) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
            for (const T& item : m_items) {
                if (test(item))
                    return true;
            }
            return false;
        });
    }
    void Clear() {
        std::lock_guard lock(m_mutex);
        m_items.clear();
    }
    std::vector<T> Items() {
        std::lock_guard lock(m_mutex);
        return m_items;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<T> m_items;
};
