#pragma once

#include "alarms/SerialPort.h"
#include "screening/IScreeningHost.h"
#include "screening/ScreeningStatistics.h"
#include "platform/ravelink/Ravelink.h"

#include <atomic>
#include <condition_variable>
#include <initializer_list>
#include <mutex>
#include <thread>

class CTermCamera;

// People screening at one thermal camera: a loop thread reads the highest
// temperature inside a centred square of the picture about five times a
// second; a reading of 32-42 degrees is a person, whose first reading drives
// the relay and LED board on a serial port; a person with any reading above
// 37.3 is abnormal, and when the first reading chose the pass relay a later
// reading above 37.3 drives the alarm relay (once per person); when the
// person leaves the counters go up and the statistics files follow
// (CScreeningStatistics).
// The switch is the system parameter SCREENING (toolbar command 403).
// Threads: Switch, OnLinkState, SwitchRelaysOff and OnPortWriteError run on
// the GUI thread; Poll, SendOutput and the daily check on the loop thread.
// The loop reaches the camera only after checking, under the device tree's
// lock, that it is still in the tree. Port operations take turns. The
// main window closes the channels (whose link-state callback calls this
// object) before it destroys the object.
class CPeopleScreening {
public:
    static constexpr float kPersonLow = 32.0f;
    static constexpr float kPersonHigh = 42.0f;
    static constexpr float kAbnormalAbove = 37.3f;
    static constexpr double kAlarmRelayFrom = 37.4;
    static constexpr int kPollPauseMs = 200;
    static constexpr int kMaxOpenFailures = 3;

    explicit CPeopleScreening(IScreeningHost& host);
    ~CPeopleScreening();
    CPeopleScreening(const CPeopleScreening&) = delete;
    CPeopleScreening& operator=(const CPeopleScreening&) = delete;

    CScreeningStatistics& Statistics() { return m_statistics; }

    // The centred square, its side 70 % of the picture height.
    static RAVEL_RECT HeadRegion(unsigned width, unsigned height);

    // Command 403: switches screening off when it is on (the operator is
    // asked first, and his switch-off closes the statistics period), else
    // on; then binds the camera chosen from the device tree's selection
    // (null: none) and, when on, reopens its stream to measure once it has
    // linked. False when the operator answered No (nothing changed).
    bool Switch(bool byOperator, CTermCamera* camera);
    // The camera screening measures; null when off or none.
    CTermCamera* BoundCamera();
    // Before the device tree's cameras go: the bound camera is forgotten.
    void ForgetCamera();
    // The channel's link-state callback: sets the measuring square.
    void OnLinkState(bool linked);

    // One reading; true when a person has just been counted.
    bool Poll();
    // The relay and LED texts for a person's first reading: the alarm relay
    // from kAlarmRelayFrom, else the pass relay.
    void SendOutput(float celsius);
    // The relay-off timer: both relays off.
    void SwitchRelaysOff();
    // WM_SERIAL_WRITE_ERROR: the port closes; the next person opens it again.
    void OnPortWriteError();

    // The loop thread: poll, daily check, pause, until stopped. StopLoop
    // joins it; the destructor stops it too.
    void StartLoop();
    void StopLoop();

private:
    void Bind(CTermCamera* camera);
    // The measuring square leaves the picture of the camera measured so far.
    void Unbind();
    bool ReadHeadTemperature(float& celsius);
    void OnPersonReading(float celsius);
    void DriveBoard(bool alarmRelay, float celsius);
    bool OpenPort();
    void WriteAll(std::initializer_list<const char*> texts);
    void Loop();

    IScreeningHost& m_host;
    CScreeningStatistics m_statistics;

    // SCREENING as the loop sees it (the parameter is written on the GUI thread).
    std::atomic<bool> m_on{false};

    std::mutex m_targetMutex; // guards what follows
    CTermCamera* m_camera = nullptr;
    RAVEL_RECT m_region{};

    // The current person (loop thread).
    int m_readings = 0;
    bool m_normal = true;
    bool m_alarmRelayDriven = false; // the alarm relay was chosen for this person

    std::mutex m_portMutex; // guards what follows
    CSerialPort m_port;
    int m_openFailures = 0;

    std::mutex m_loopMutex;
    std::condition_variable m_loopWake;
    bool m_loopRun = false;
    std::thread m_loop;
};
