#pragma once

#include "alarms/AlarmBoxEvaluator.h"
#include "alarms/AlarmBoxReceiver.h"
#include "common/Clock.h"
#include "model/IServerControl.h"
#include "platform/ravelink/Ravelink.h"

#include <QByteArray>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class CTermServer;
class IAlarmBoxSink;

// Polls the alarm box on a server's transparent serial channel: one thread
// per server connects, opens the channel, asks for the inputs every poll
// interval, applies the inputs' schedules, hold times and re-trigger
// interval, switches the box's outputs and reports triggered inputs to the
// sink. A changed setting, a lost channel or a stop ends the connection; the
// next attempt follows after five seconds.
//
// The server owns the controller and outlives it. The thread reads the
// server's settings and cameras under CRecGroup::TreeLock(), so Start(false)
// and the destructor must not run while the caller holds that lock. The
// serial channel is closed on the polling thread before it ends, and the
// library calls a closed channel's callback no more: no callback reaches a
// destroyed controller.
class CServerControl : public IServerControl {
public:
    // secondMs: the length of a second of the poll interval, re-trigger
    // interval, hold times and connection retry (shorter in tests).
    CServerControl(CTermServer& server, IAlarmBoxSink& sink, const IClock& clock = DefaultClock(),
                   int secondMs = 1000);
    ~CServerControl() override;
    CServerControl(const CServerControl&) = delete;
    CServerControl& operator=(const CServerControl&) = delete;

    // true starts the polling thread unless it runs; false stops it and
    // waits for it to end. Returns 0.
    int Start(bool run);

    // Frames to the box; nothing is sent while the channel is closed.
    void SendQuery();
    void SetOutputs(int bits);
    // The input bits of the first valid reply held, or -1.
    int ParseReply();

    // The data callback of the serial channel (library thread): a length of
    // 0 or less reports the channel lost.
    static void OnSerialData(int handle, const char* data, int length, void* user);

private:
    struct Settings {
        bool alarmBox = false;
        QByteArray name;
        QByteArray address;
        QByteArray user;
        QByteArray password;
        uint16_t port = 0;
        bool domain = false;
        int serialPort = 0;
        RAVEL_SERIAL_SETTINGS serial;
        uint8_t boxAddress = 0;
        int pollSecs = 2;      // 1-3600
        int retriggerSecs = 10; // 0-3600
        // The settings whose change ends a connection.
        bool SameLine(const Settings& other) const;
    };
    static constexpr int kRetrySecs = 5;
    // The stored intervals are used within these bounds.
    static constexpr int kMinPollSecs = 1;
    static constexpr int kMaxPollSecs = 3600;
    static constexpr int kMaxRetriggerSecs = 3600;

    Settings ReadSettings() const;
    bool HasOpenChannel() const;
    void Run();
    // Waits up to the time or until woken; true when woken.
    bool Wait(int64_t ms);
    bool WaitSeconds(int secs) { return Wait(int64_t(secs) * m_secondMs); }
    int OpenChannel(const Settings& settings);
    void PollConnected(const Settings& settings);
    // One evaluated poll; true when the outputs changed.
    bool Evaluate(const Settings& settings);
    void Report(const std::vector<int>& triggered);
    void Send(uint16_t command, uint16_t data);

    CTermServer& m_server;
    IAlarmBoxSink& m_sink;
    const IClock& m_clock;
    const int m_secondMs;

    std::atomic<int> m_serial{-1};
    std::atomic<bool> m_run{false};
    std::atomic<bool> m_linked{false};
    std::atomic<uint8_t> m_boxAddress{0};
    CAlarmBoxReceiver m_receiver;
    CAlarmBoxEvaluator m_evaluator; // polling thread only

    std::mutex m_wakeMutex;
    std::condition_variable m_wakeChanged;
    bool m_woken = false;

    std::thread m_thread;
};
