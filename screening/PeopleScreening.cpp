/*
 * Watches for heads at one camera from a loop thread, drives the relay and LED board while a
 * person is there and counts the person after he has left. On the GUI thread Switch and Bind
 * choose the camera and reopen its stream; the link-state callback then sets the square without
 * which no reading is taken. Each successful poll either extends the current person or ends him.
 * The target, the port and the loop flag have a mutex each, while the person's state has none and
 * belongs to the loop thread.
 */
#include "screening/PeopleScreening.h"

#include "screening/IScreeningChannel.h"
#include "common/Clock.h"
#include "model/RecGroup.h"
#include "model/SysParam.h"

#include <QTimer>

#include <chrono>
#include <cstdio>

namespace {

constexpr const char* kAlarmRelayOn = "O(00,01,3)E";
constexpr const char* kPassRelayOn = "O(00,02,3)E";
constexpr const char* kAlarmRelayOff = "O(00,01,0)E";
constexpr const char* kPassRelayOff = "O(00,02,0)E";
constexpr int kPortBufferSize = 50;
constexpr SerialTimeouts kPortTimeouts{0, 0, 150, 0, 150};
constexpr int kRedrawDelayMs = 50;

// "NOEMS"[index]; an index outside 0-4 is no parity.
char ParityLetter(int index) {
    static constexpr char kLetters[] = "NOEMS";
    return index >= 0 && index < 5 ? kLetters[index] : 'N';
}

bool IsPersonReading(float celsius) {
    return celsius >= CPeopleScreening::kPersonLow && celsius <= CPeopleScreening::kPersonHigh; // NaN: false
}

bool ChoosesAlarmRelay(float celsius) {
    // 37.4f widens to about 37.4000015, so a reading of 37.4 takes the alarm relay. A reading of
    // 37.35 is already abnormal but does not.
    return double(celsius) >= CPeopleScreening::kAlarmRelayFrom;
}

} // namespace

// The host is kept by reference and is also called from the loop thread, so it must outlive this
// object.
CPeopleScreening::CPeopleScreening(IScreeningHost& host)
    : m_host(host),
      m_statistics([&host](const ScreeningCounters& counters) { host.ShowScreeningCounters(counters); }) {}

CPeopleScreening::~CPeopleScreening() {
    // Joins the thread before the members it uses are destroyed; destroying a std::thread that is
    // still joinable would end the program.
    StopLoop();
}

RAVEL_RECT CPeopleScreening::HeadRegion(unsigned width, unsigned height) {
    // A 640 x 480 picture gives half = 168 and the square 152, 72 to 488, 408. A size of 0 x 0
    // gives all zeros, which ReadHeadTemperature refuses.
    const unsigned half = 7 * height / 10 / 2;
    // Unsigned like the picture size: a picture narrower than the square
    // wraps to a left edge of 0 or below, which takes no readings.
    RAVEL_RECT region;
    region.left = static_cast<int32_t>(width / 2 - half);
    region.right = static_cast<int32_t>(width / 2 + half);
    region.top = static_cast<int32_t>(height / 2 - half);
    region.bottom = static_cast<int32_t>(height / 2 + half);
    return region;
}

bool CPeopleScreening::Switch(bool byOperator, CTermCamera* camera) {
    if (!g_pSysParam)
        return true;
    if (g_pSysParam->SCREENING) {
        if (byOperator && !m_host.ConfirmStopScreening())
            return false;
        g_pSysParam->SCREENING = 0;
        // Polls that start from here on measure nothing.
        m_on = false;
        g_pSysParam->Save();
        m_host.ShowScreeningState(false);
        Unbind();
        if (byOperator)
            m_statistics.AppendDaily(DefaultClock().LocalNow(), true);
    } else {
        g_pSysParam->SCREENING = 1;
        m_on = true;
        g_pSysParam->Save();
        m_host.ShowScreeningState(true);
    }
    // Runs after either branch; when screening went off it just clears the camera's screening flag
    // and does not reopen the stream.
    Bind(camera);
    return true;
}

CTermCamera* CPeopleScreening::BoundCamera() {
    std::lock_guard lock(m_targetMutex);
    return m_camera;
}

void CPeopleScreening::ForgetCamera() {
    std::lock_guard lock(m_targetMutex);
    m_camera = nullptr;
}

void CPeopleScreening::Unbind() {
    CTermCamera* camera = nullptr;
    {
        std::lock_guard lock(m_targetMutex);
        // Taken out under the lock, but the channel is called after its release, so host code does
        // not run with m_targetMutex held.
        std::swap(camera, m_camera);
    }
    if (IScreeningChannel* channel = camera ? m_host.ScreeningChannel(camera) : nullptr)
        channel->SetScreening(false);
}

void CPeopleScreening::Bind(CTermCamera* camera) {
    IScreeningChannel* channel = camera ? m_host.ScreeningChannel(camera) : nullptr;
    // Without a channel the target stays as it was.
    if (!channel)
        return;
    {
        std::lock_guard lock(m_targetMutex);
        m_camera = camera;
        if (m_on)
            m_region = RAVEL_RECT{};
    }
    channel->SetScreening(m_on);
    if (!m_on)
        return;
    // Set before Reopen so that the new link is reported.
    channel->SetLinkStateCallback([this](bool linked) { OnLinkState(linked); });
    channel->Reopen();
}

void CPeopleScreening::OnLinkState(bool linked) {
    if (!m_on)
        return;
    CTermCamera* camera = nullptr;
    {
        // The lock covers just the copy here and the store below, not the calls to host and
        // channel between them.
        std::lock_guard lock(m_targetMutex);
        camera = m_camera;
    }
    IScreeningChannel* channel = camera ? m_host.ScreeningChannel(camera) : nullptr;
    if (!channel)
        return;
    const QSize size = channel->VideoSize();
    const RAVEL_RECT region = HeadRegion(static_cast<unsigned>(size.width()), static_cast<unsigned>(size.height()));
    {
        std::lock_guard lock(m_targetMutex);
        m_region = region;
    }
    channel->SetHeadRegion(region);
    channel->SetScreening(true);
    if (!linked)
        return;
    // The picture is switched on in its window once the stream has settled.
    const int stream = channel->StreamHandle();
    // Captures the handle by value, so the delayed call touches neither this object nor the
    // channel.
    QTimer::singleShot(kRedrawDelayMs, [stream] {
        RAVEL_ClientSetDrawMode(stream, 1);
        RAVEL_ClientRefreshWindow(stream);
    });
}

bool CPeopleScreening::Poll() {
    if (!m_on) {
        m_readings = 0;
        return false;
    }
    float celsius = 0;
    if (!ReadHeadTemperature(celsius))
        return false; // a person in progress is neither ended nor counted
    if (IsPersonReading(celsius)) {
        OnPersonReading(celsius);
        return false;
    }
    // It takes two person readings to count: 36.6, 36.7, 20.0 counts one, while 36.6, 20.0 counts
    // none.
    const bool counted = m_readings >= 2;
    if (counted)
        m_statistics.CountPerson(m_normal);
    m_readings = 0;
    m_normal = true;
    return counted;
}

// For readings 37.0, 37.5, 37.6 the first drives the pass relay, the second the alarm relay, and
// the third sends nothing because m_alarmRelayDriven is set.
void CPeopleScreening::OnPersonReading(float celsius) {
    const bool abnormal = celsius > kAbnormalAbove;
    if (++m_readings == 1) {
        SendOutput(celsius);
        m_alarmRelayDriven = ChoosesAlarmRelay(celsius);
    } else if (abnormal && !m_alarmRelayDriven) {
        // The first reading is often taken while the head is only partly in
        // the square and reads low: a fever seen later still sounds the alarm.
        DriveBoard(true, celsius);
        m_alarmRelayDriven = true;
    }
    // Only "first" and "at least two" matter, so the count stops at 2 however long the person
    // stands there.
    m_readings = std::min(m_readings, 2);
    // One abnormal reading marks the whole person; Poll sets the flag back after he has left.
    if (abnormal)
        m_normal = false;
}

bool CPeopleScreening::ReadHeadTemperature(float& celsius) {
    CTermCamera* camera = nullptr;
    RAVEL_RECT region{};
    {
        std::lock_guard lock(m_targetMutex);
        camera = m_camera;
        region = m_region;
    }
    if (!camera || region.left <= 0 || region.top <= 0 || region.right <= 0 || region.bottom <= 0)
        return false;
    int stream = -1;
    {
        // The copied pointer may belong to a camera removed since, so it is looked up in the tree
        // before use. The tree lock is held until the stream handle is read and released before
        // the temperature request.
        std::lock_guard tree(CRecGroup::TreeLock());
        if (!CRecGroup::IsCameraInTree(camera))
            return false;
        const IScreeningChannel* channel = m_host.ScreeningChannel(camera);
        if (!channel)
            return false;
        stream = channel->StreamHandle();
    }
    REGION_TEMP_RESULT result{};
    if (stream == -1 || RAVEL_ClientGetRegionTempByRaw(stream, &region, &result) == 0)
        return false;
    celsius = result.maxTemperature;
    return true;
}

void CPeopleScreening::SendOutput(float celsius) {
    DriveBoard(ChoosesAlarmRelay(celsius), celsius);
}

// The relay text, the relay-off timer restarted, then the LED text.
void CPeopleScreening::DriveBoard(bool alarmRelay, float celsius) {
    std::lock_guard lock(m_portMutex);
    // After three failed opens in a row no further attempt is made here, since only a successful
    // open resets the count.
    if (!m_port.IsOpen() && m_openFailures < kMaxOpenFailures)
        OpenPort();
    if (m_port.IsOpen())
        m_port.WriteText(alarmRelay ? kAlarmRelayOn : kPassRelayOn);
    // Restarted even without an open port. m_portMutex is held here, and SwitchRelaysOff takes it
    // too, so the host must not call that from inside this call.
    m_host.RestartRelayOffTimer();
    if (m_port.IsOpen()) {
        char led[32];
        // A reading of 36.5 gives "$001,36.5#".
        std::snprintf(led, sizeof led, "$001,%4.1f#", double(celsius));
        m_port.WriteText(led);
    }
}

// The caller holds m_portMutex.
bool CPeopleScreening::OpenPort() {
    const CSysParam& param = *g_pSysParam;
    // An opened port whose comm thread does not start counts as a failure too and is closed again.
    if (m_port.Open(m_host.SerialOwner(), param.DOORCOMPORT, param.DOORCOMBAUD, ParityLetter(param.DOORCOMPARITY),
                    param.DOORCOMDATABITS, param.DOORCOMSTOPBITS, EV_RXCHAR, kPortBufferSize, kPortTimeouts) &&
        m_port.StartCommThread()) {
        m_openFailures = 0;
        return true;
    }
    ++m_openFailures;
    m_port.Close();
    return false;
}

void CPeopleScreening::SwitchRelaysOff() {
    // Keeps the off texts from landing between the relay and LED texts of DriveBoard.
    std::lock_guard lock(m_portMutex);
    if (m_port.IsOpen())
        WriteAll({kAlarmRelayOff, kAlarmRelayOff, kPassRelayOff, kPassRelayOff});
}

// Takes no lock; the caller holds m_portMutex.
void CPeopleScreening::WriteAll(std::initializer_list<const char*> texts) {
    for (const char* text : texts)
        m_port.WriteText(text);
}

void CPeopleScreening::OnPortWriteError() {
    std::lock_guard lock(m_portMutex);
    // The failure count is left alone; the last successful open had set it to 0, so reopening has
    // its full number of tries.
    m_port.Close();
}

void CPeopleScreening::StartLoop() {
    std::lock_guard lock(m_loopMutex);
    // A second call while the thread exists does nothing.
    if (m_loop.joinable())
        return;
    m_loopRun = true;
    m_loop = std::thread(&CPeopleScreening::Loop, this);
}

void CPeopleScreening::StopLoop() {
    {
        std::lock_guard lock(m_loopMutex);
        // Changed under the mutex so that the loop cannot miss the wake-up between testing the
        // flag and going to sleep. The join comes after the release because Loop needs this mutex
        // to finish.
        m_loopRun = false;
    }
    m_loopWake.notify_all();
    if (m_loop.joinable())
        m_loop.join();
}

// Runs whether screening is on or off: the daily check goes on.
void CPeopleScreening::Loop() {
    std::unique_lock lock(m_loopMutex);
    while (m_loopRun) {
        // Released during the work so that StopLoop can set the flag; a stop then waits for the
        // current round at most.
        lock.unlock();
        const QDateTime now = DefaultClock().LocalNow();
        Poll();
        m_statistics.AppendDaily(now, false);
        lock.lock();
        // The pause is added to the time the round took, and a stop cuts it short.
        m_loopWake.wait_for(lock, std::chrono::milliseconds(kPollPauseMs), [this] { return !m_loopRun; });
    }
}
