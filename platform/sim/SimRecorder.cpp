/*
 * Steers the PTZ heads of a simulated recorder by translating the recorder library's commands into
 * the heads' own codes. A control or preset call first turns the channel number into a head index,
 * then takes the mutex, checks the link and passes the code on with the current scene time. The
 * mutex guards the link flag, the heads and the auxiliary bits, while the configuration is const
 * and is read without it. Dropping the link makes commands fail but leaves the heads and auxiliary
 * bits as they were.
 */
#include "platform/sim/SimRecorder.h"

#include "common/Clock.h"
#include "platform/hcnetsdk/HCNetSDK.h"

#include <algorithm>

namespace {

// A recorder PTZ command as a head command: (start code, stop code).
struct HeadCodes {
    uint32_t command;
    int start;
    int stop;
};

// HeadCommand searches this table, and a command without a row ends in NET_DVR_COMMAND_ERROR. The
// auxiliary commands have no row because PtzControl handles them before the search.
constexpr HeadCodes kHeadCodes[] = {
    {NET_DVR_PTZ_PAN_LEFT, 0, 14},    {NET_DVR_PTZ_PAN_RIGHT, 1, 15},   {NET_DVR_PTZ_TILT_UP, 2, 16},
    {NET_DVR_PTZ_TILT_DOWN, 3, 17},   {NET_DVR_PTZ_IRIS_OPEN, 4, 18},   {NET_DVR_PTZ_IRIS_CLOSE, 5, 19},
    {NET_DVR_PTZ_FOCUS_FAR, 6, 20},   {NET_DVR_PTZ_FOCUS_NEAR, 7, 21},  {NET_DVR_PTZ_ZOOM_OUT, 8, 22},
    {NET_DVR_PTZ_ZOOM_IN, 9, 23},     {NET_DVR_PTZ_UP_LEFT, 200, 201},  {NET_DVR_PTZ_UP_RIGHT, 202, 203},
    {NET_DVR_PTZ_DOWN_LEFT, 204, 205}, {NET_DVR_PTZ_DOWN_RIGHT, 206, 207}, {NET_DVR_PTZ_AUTO_PAN, 12, 32},
};

// Recorder speeds 1-7 spread over the head's 1-10.
int HeadSpeed(uint32_t speed) {
    if (speed == 0)
        return CSimPtz::kDefaultSpeed;
    // The division rounds up after clamping: speed 1 gives 16 / 7 = 2, speed 4 gives 46 / 7 = 6,
    // and 7 or more gives 76 / 7 = 10.
    return int((std::min(speed, NET_DVR_PTZ_MAX_SPEED) * 10 + NET_DVR_PTZ_MAX_SPEED - 1) / NET_DVR_PTZ_MAX_SPEED);
}

} // namespace

CSimRecorder::CSimRecorder(const SimRecorderConfig& config, int64_t siteStartMs)
    : m_config(config), m_siteStartMs(siteStartMs), m_heads(config.channels), m_auxOutputs(config.channels, 0) {}

bool CSimRecorder::Answers(const QString& address, int port) const {
    return !address.isEmpty() && port == m_config.port &&
           address.compare(m_config.address, Qt::CaseInsensitive) == 0;
}

bool CSimRecorder::IsReachable() const {
    std::lock_guard lock(m_mutex);
    return m_linkUp;
}

bool CSimRecorder::CheckLogin(const QString& user, const QString& password) const {
    return user == m_config.user && password == m_config.password;
}

int CSimRecorder::HeadIndex(int channel) const {
    // With start channel 33 and 4 channels, channel 34 becomes head 1, while 32 and 37 become -1.
    const int head = channel - m_config.startChannel;
    return head >= 0 && head < m_config.channels ? head : -1;
}

int64_t CSimRecorder::SceneMs() const {
    // The monotonic clock keeps head movement unaffected when the computer's wall clock is
    // changed.
    return DefaultClock().MonotonicMs() - m_siteStartMs;
}

uint32_t CSimRecorder::PtzControl(int channel, uint32_t command, bool stop, uint32_t speed) {
    const int head = HeadIndex(channel);
    if (head < 0)
        return NET_DVR_CHANNEL_ERROR;
    std::lock_guard lock(m_mutex);
    if (!m_linkUp)
        return NET_DVR_NETWORK_FAIL_CONNECT;
    if (command == NET_DVR_PTZ_AUX1 || command == NET_DVR_PTZ_AUX2) {
        const int bit = command == NET_DVR_PTZ_AUX1 ? 1 : 2;
        // Stop clears just this output's bit and start sets it, so the other output keeps its
        // state: with both on (3), stopping output 1 leaves 2.
        m_auxOutputs[head] = stop ? m_auxOutputs[head] & ~bit : m_auxOutputs[head] | bit;
        return NET_DVR_NOERROR;
    }
    return HeadCommand(head, command, stop, HeadSpeed(speed));
}

uint32_t CSimRecorder::HeadCommand(int head, uint32_t command, bool stop, int speed) {
    const auto codes = std::find_if(std::begin(kHeadCodes), std::end(kHeadCodes),
                                    [command](const HeadCodes& entry) { return entry.command == command; });
    if (codes == std::end(kHeadCodes))
        return NET_DVR_COMMAND_ERROR;
    m_heads[head].Command(stop ? codes->stop : codes->start, speed, QByteArray(), SceneMs());
    return NET_DVR_NOERROR;
}

uint32_t CSimRecorder::PtzPreset(int channel, uint32_t command, uint32_t preset) {
    const int head = HeadIndex(channel);
    if (head < 0)
        return NET_DVR_CHANNEL_ERROR;
    std::lock_guard lock(m_mutex);
    if (!m_linkUp)
        return NET_DVR_NETWORK_FAIL_CONNECT;
    // Any command other than set or goto becomes -1 and is refused before it reaches the head.
    const int code = command == NET_DVR_PRESET_SET ? 11 : command == NET_DVR_PRESET_GOTO ? 10 : -1;
    if (code < 0)
        return NET_DVR_COMMAND_ERROR;
    return m_heads[head].Command(code, int(preset), QByteArray(), SceneMs()) ? NET_DVR_NOERROR
                                                                             : NET_DVR_PARAMETER_ERROR;
}

void CSimRecorder::DropLink() {
    std::lock_guard lock(m_mutex);
    m_linkUp = false;
}

void CSimRecorder::RestoreLink() {
    std::lock_guard lock(m_mutex);
    m_linkUp = true;
}

SimPtzState CSimRecorder::PtzState(int channel) const {
    const int head = HeadIndex(channel);
    std::lock_guard lock(m_mutex);
    return head < 0 ? SimPtzState() : m_heads[head].State(SceneMs());
}

int CSimRecorder::AuxOutputs(int channel) const {
    const int head = HeadIndex(channel);
    std::lock_guard lock(m_mutex);
    return head < 0 ? 0 : m_auxOutputs[head];
}
