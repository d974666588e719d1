#pragma once

#include "screening/IScreeningChannel.h"
#include "screening/IScreeningHost.h"
#include "screening/PeopleScreening.h"

#include "support/PtyPair.h"
#include "common/Clock.h"
#include "common/ManualClock.h"
#include "model/RecGroup.h"
#include "model/SysParam.h"
#include "model/TermCamera.h"
#include "model/TermData.h"
#include "model/TermServer.h"
#include "platform/SimSiteFixture.h"
#include "platform/sim/ThermalScene.h"
#include "support/TempProgramFolder.h"

#include <QObject>

#include <map>
#include <set>
#include <mutex>
#include <vector>

// Makes a clock of the test the default clock, at the given local time. The
// clock lives as long as the program: a simulator thread left from an
// earlier test may still read the default clock.
class ScopedTestClock {
public:
    explicit ScopedTestClock(const QDateTime& localNow) : m_previous(SetDefaultClock(&Clock())) {
        Clock().SetLocalTime(localNow);
    }
    ~ScopedTestClock() { SetDefaultClock(m_previous); }
    static CManualClock& Clock() {
        static CManualClock clock;
        return clock;
    }

private:
    IClock* m_previous;
};

// A channel that remembers what screening asked of it.
class FakeScreeningChannel : public IScreeningChannel {
public:
    int StreamHandle() const override { return stream; }
    QSize VideoSize() const override { return size; }
    void SetScreening(bool on) override { screening = on; }
    void SetHeadRegion(const RAVEL_RECT& r) override { region = r; }
    void SetLinkStateCallback(std::function<void(bool)> c) override { callback = std::move(c); }
    void Reopen() override { ++reopened; }

    int stream = -1;
    QSize size;
    bool screening = false;
    RAVEL_RECT region{};
    std::function<void(bool)> callback;
    int reopened = 0;
};

// The main window's part, recording the calls.
class FakeScreeningHost : public IScreeningHost {
public:
    QObject* SerialOwner() override { return &owner; }
    bool ConfirmStopScreening() override {
        ++asked;
        return confirm;
    }
    void ShowScreeningState(bool on) override { states.push_back(on); }
    void ShowScreeningCounters(const ScreeningCounters& counters) override {
        std::lock_guard lock(mutex);
        shown.push_back(counters);
    }
    void RestartRelayOffTimer() override {
        std::lock_guard lock(mutex);
        relayOffDueMs = DefaultClock().MonotonicMs() + 3000;
    }
    IScreeningChannel* ScreeningChannel(CTermCamera* camera) override {
        auto it = channels.find(camera);
        return it == channels.end() ? nullptr : it->second;
    }
    // The relay-off timer's time has come (the test's clock).
    bool RelayOffDue() {
        std::lock_guard lock(mutex);
        if (relayOffDueMs < 0 || DefaultClock().MonotonicMs() < relayOffDueMs)
            return false;
        relayOffDueMs = -1;
        return true;
    }

    QObject owner;
    bool confirm = true;
    int asked = 0;
    std::vector<bool> states;
    std::map<CTermCamera*, IScreeningChannel*> channels;
    std::mutex mutex;
    std::vector<ScreeningCounters> shown;
    int64_t relayOffDueMs = -1;
};

// A process device tree of one group with one server of two cameras.
class ScreeningTree {
public:
    ScreeningTree() {
        group = tree.AddGroup(nullptr, QStringLiteral("Site"));
        auto owned = std::make_unique<CTermServer>();
        server = owned.get();
        server->m_strName = QStringLiteral("Gate");
        group->m_listServers.push_back(std::move(owned));
        for (int channel = 0; channel < 2; ++channel) {
            auto camera = std::make_unique<CTermCamera>();
            camera->m_nChannel = channel;
            server->m_listCameras.push_back(std::move(camera));
        }
        tree.LinkParents(group);
        CRecGroup::SetProcessTree(&tree);
    }
    ~ScreeningTree() { CRecGroup::SetProcessTree(nullptr); }
    CTermCamera* Thermal() const { return server->m_listCameras.back().get(); }

    CRecGroup tree;
    CTermData* group = nullptr;
    CTermServer* server = nullptr;
};

// The system parameters of a test, the relay and LED board on COM<kPort>.
class ScreeningParams {
public:
    static constexpr int kPort = 4;
    ScreeningParams() : m_previous(g_pSysParam) {
        param.DOORCOMPORT = kPort;
        g_pSysParam = &param;
    }
    ~ScreeningParams() { g_pSysParam = m_previous; }

    CSysParam param;

private:
    CSysParam* m_previous;
};

// The gate of a site whose thermal channel (1) lets one person after the
// other walk through, a fixed time apart.
inline QByteArray ThermalSite(int personIntervalMs, int walkTimeMs) {
    return QStringLiteral("[Site]\r\nLinkTime=0\r\n"
                          "[Server1]\r\nName=Gate\r\nAddress=10.0.0.1\r\nPassword=pw\r\nChannels=2\r\n"
                          "ThermalChannels=1\r\nFeverEvery=0\r\nPersonInterval=%1\r\nWalkTime=%2\r\n")
        .arg(personIntervalMs)
        .arg(walkTimeMs)
        .toLatin1();
}

// The thermal stream of the site's gate, as the camera's channel holds it.
class SimThermalChannel : public FakeScreeningChannel {
public:
    // Opens the stream; false when it did not link.
    bool Open() {
        RAVEL_OPEN_RECORD record;
        record.serverName = "Gate";
        record.user = "admin";
        record.password = "pw";
        record.channel = 1;
        record.messageCallback = &OnMessage;
        record.messageUser = &m_links;
        stream = RAVEL_ClientStart("10.0.0.1", &record, 5050, RAVEL_STREAM_THERMAL);
        if (stream <= 0 || !m_links.WaitFor(1, 3000) || m_links.Items().front() != RAVEL_LINK_OK)
            return false;
        int width = 0, height = 0;
        RAVEL_ClientGetVideoSize(stream, &width, &height);
        size = QSize(width, height);
        return true;
    }

private:
    static void OnMessage(int, int type, int value, void* user) {
        if (type == RAVEL_EVENT_LINK)
            static_cast<Collected<int>*>(user)->Add(value);
    }
    Collected<int> m_links;
};

// Screening bound to the gate's thermal stream on the simulated site, with
// the relay and LED board on a pty.
class SimScreening {
public:
    explicit SimScreening(const QByteArray& site) {
        folder.Write(QStringLiteral("site.ini"), site);
        pty.MapAs(ScreeningParams::kPort);
        clock = std::make_unique<FrozenTime>(folder.File(QStringLiteral("site.ini")));
    }
    ~SimScreening() { RAVEL_ClientCleanup(); }

    // Switches screening on at the thermal camera; false when the stream
    // did not link.
    bool Start() {
        if (!channel.Open())
            return false;
        host.channels[tree.Thermal()] = &channel;
        screening.Switch(false, tree.Thermal());
        channel.callback(true); // the stream has linked
        return true;
    }
    CSimServer& Gate() { return *CSimSite::Instance().Server(QStringLiteral("Gate")); }
    // One loop step: a poll and the daily check, then the relay-off timer
    // when it is due.
    bool Step(int64_t ms) {
        clock->Advance(ms);
        const QDateTime now = DefaultClock().LocalNow();
        const bool counted = screening.Poll();
        screening.Statistics().AppendDaily(now, false);
        if (host.RelayOffDue())
            screening.SwitchRelaysOff();
        return counted;
    }

    TempProgramFolder folder;
    PtyPair pty;
    ScreeningParams params;
    ScreeningTree tree;
    std::unique_ptr<FrozenTime> clock;
    FakeScreeningHost host;
    SimThermalChannel channel;
    CPeopleScreening screening{host};
};
