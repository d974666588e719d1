/*
 * Keeps a serial channel to an alarm box open through a RAVEL server and polls the box's inputs.
 * Run retries the connection at intervals, OpenChannel connects, and PollConnected then sends a
 * query, waits, and lets Evaluate turn the reply into camera reports and new outputs. Bytes arrive
 * through OnSerialData, which fills m_receiver or clears m_linked when the link is lost. Settings
 * are copied under the tree lock, so the connection calls run without it. The destructor stops the
 * thread, which closes the channel, because the channel's callback holds a pointer to the object.
 */
#include "alarms/ServerControl.h"

#include "alarms/AlarmBoxFrame.h"
#include "alarms/IAlarmBoxSink.h"
#include "common/TextCodec.h"
#include "model/RecGroup.h"
#include "model/TermServer.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr int kLinkableCameras = 4;
} // namespace

// Tells whether the open channel still fits the settings. Poll and retrigger times are left out,
// so changing them needs no new connection. memcmp covers padding too, so both serial blocks must
// start out filled alike.
bool CServerControl::Settings::SameLine(const Settings& other) const
{
    return alarmBox == other.alarmBox && serialPort == other.serialPort &&
           std::memcmp(&serial, &other.serial, sizeof serial) == 0 && address == other.address &&
           user == other.user && password == other.password && port == other.port;
}

CServerControl::CServerControl(CTermServer& server, IAlarmBoxSink& sink, const IClock& clock, int secondMs)
    : m_server(server), m_sink(sink), m_clock(clock), m_secondMs(secondMs)
{
}

CServerControl::~CServerControl()
{
    Start(false);
}

int CServerControl::Start(bool run)
{
    if (run) {
        if (!m_thread.joinable()) {
            m_receiver.Clear();
            {
                std::lock_guard lock(m_wakeMutex);
                m_woken = false; // a stop before this one has been seen
            }
            m_run = true;
            m_thread = std::thread(&CServerControl::Run, this);
        }
        return 0;
    }
    // m_run falls before the wake-up, so a wait ended by it is followed by a loop test that sees
    // the stop.
    m_run = false;
    {
        std::lock_guard lock(m_wakeMutex);
        m_woken = true;
    }
    m_wakeChanged.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    return 0;
}

// True when woken, false when the time ran out. A wake-up set before the call is not lost, because
// the flag is tested first; one wait uses it up. A negative time counts as 0.
bool CServerControl::Wait(int64_t ms)
{
    std::unique_lock lock(m_wakeMutex);
    const bool woken = m_wakeChanged.wait_for(lock, std::chrono::milliseconds(std::max<int64_t>(0, ms)),
                                              [this] { return m_woken; });
    m_woken = false;
    return woken;
}

CServerControl::Settings CServerControl::ReadSettings() const
{
    std::lock_guard lock(CRecGroup::TreeLock());
    Settings settings;
    settings.alarmBox = m_server.m_bAlarmBox != 0;
    settings.name = TextCodec::Encode(m_server.m_strName);
    settings.address = TextCodec::Encode(m_server.m_strAddress);
    settings.user = TextCodec::Encode(m_server.m_strUser);
    settings.password = TextCodec::Encode(m_server.m_strPassword);
    settings.port = m_server.m_wPort;
    settings.domain = m_server.m_bDomain != 0;
    settings.serialPort = m_server.m_nBoxPortType;
    settings.serial.baudRate = m_server.m_nBoxBaud;
    settings.serial.dataBits = m_server.m_byBoxDataBits;
    settings.serial.stopBits = m_server.m_byBoxStopBits;
    settings.serial.parity = m_server.m_byBoxParity;
    settings.serial.flowControl = m_server.m_byBoxFlowControl;
    settings.boxAddress = uint8_t(m_server.m_nBoxAddress & 0xFF);
    settings.pollSecs = std::clamp(m_server.m_nBoxPollSecs, kMinPollSecs, kMaxPollSecs);
    settings.retriggerSecs = std::clamp(m_server.m_nBoxAlarmSecs, 0, kMaxRetriggerSecs);
    return settings;
}

bool CServerControl::HasOpenChannel() const
{
    std::lock_guard lock(CRecGroup::TreeLock());
    return m_server.HasOpenChannel();
}

void CServerControl::Run()
{
    while (m_run) {
        // The wait comes first in every round, also after a lost connection, so failed attempts
        // are spaced out.
        if (WaitSeconds(kRetrySecs) || !HasOpenChannel())
            continue;
        const Settings settings = ReadSettings();
        if (!settings.alarmBox)
            continue;
        const int serial = OpenChannel(settings);
        if (serial <= 0)
            continue;
        m_boxAddress = settings.boxAddress;
        m_serial = serial;
        PollConnected(settings);
        // The handle is replaced by -1 before the close, so Send no longer picks it up.
        RAVEL_ClientSerialClose(m_serial.exchange(-1));
    }
}

int CServerControl::OpenChannel(const Settings& settings)
{
    QByteArray address = settings.address;
    int port = settings.port;
    if (settings.domain) {
        char resolved[RAVEL_ADDRESS_SIZE] = {};
        if (RAVEL_ClientResolveDomain(settings.address.constData(), settings.port, settings.name.constData(),
                                      resolved, &port) != 0)
            return -1;
        address = QByteArray(resolved);
    }
    if (RAVEL_ClientConnectServer(settings.name.constData(), address.constData(), settings.user.constData(),
                                  settings.password.constData(), uint16_t(port)) != 0)
        return -1;
    // Set before the channel opens: its callback may report a loss straight away, and setting the
    // flag later would hide that.
    m_linked = true;
    return RAVEL_ClientSerialOpen(settings.name.constData(), address.constData(), settings.user.constData(),
                                  settings.password.constData(), settings.serialPort, &settings.serial,
                                  &CServerControl::OnSerialData, this, uint16_t(port));
}

void CServerControl::PollConnected(const Settings& settings)
{
    // Each connection starts with no stored bytes, a reset evaluator and a command that sets the
    // outputs to 0.
    m_receiver.Clear();
    m_evaluator.Reset();
    SetOutputs(0);
    WaitSeconds(settings.pollSecs);
    while (m_linked && m_run) {
        const Settings current = ReadSettings();
        // Leaving the loop lets Run close the channel and connect again with the new settings.
        if (!current.SameLine(settings))
            break;
        SendQuery();
        // The reply has one poll interval to arrive before it is evaluated.
        if (WaitSeconds(current.pollSecs))
            continue;
        if (Evaluate(current)) {
            SetOutputs(m_evaluator.Outputs());
            // A second interval separates the output command from the next query.
            WaitSeconds(current.pollSecs);
        }
    }
}

bool CServerControl::Evaluate(const Settings& settings)
{
    const QDateTime local = m_clock.LocalNow();
    CAlarmBoxEvaluator::Poll poll;
    // Scales the clock so that m_secondMs real milliseconds count as one second: with 10, 50 ms
    // become 5000.
    poll.nowMs = m_clock.MonotonicMs() * 1000 / m_secondMs;
    // 14:05 becomes 1405.
    poll.hhmm = local.time().hour() * 100 + local.time().minute();
    // Qt counts Monday as 1 and Sunday as 7; the remainder makes Sunday 0.
    poll.dayOfWeek = local.date().dayOfWeek() % 7;
    poll.pollSecs = settings.pollSecs;
    poll.retriggerSecs = settings.retriggerSecs;
    poll.inputBits = m_receiver.HasBytes() ? ParseReply() : -1;
    std::lock_guard lock(CRecGroup::TreeLock());
    const CAlarmBoxEvaluator::Result result =
        m_evaluator.Evaluate(std::span<const ALARMBOX_INPUT, CAlarmBoxEvaluator::kInputs>(m_server.m_boxInputs), poll);
    Report(result.triggered);
    return result.outputsChanged;
}

// The caller holds the tree lock: the cameras and their channels stay.
void CServerControl::Report(const std::vector<int>& triggered)
{
    for (const int input : triggered) {
        const ALARMBOX_INPUT& settings = m_server.m_boxInputs[input];
        for (size_t k = 0; k < m_server.m_listCameras.size(); ++k) {
            IVideoChannel* channel = m_server.m_listCameras[k]->m_pChannel.get();
            if (!channel)
                continue;
            // Only the first four cameras can be linked, while bReport reaches every camera with a
            // channel. With both set, a camera's channel gets -1 first, then the input number.
            if (k < kLinkableCameras && settings.byCamera[k])
                m_sink.OnAlarmBoxInput(channel, -1);
            if (settings.bReport)
                m_sink.OnAlarmBoxInput(channel, input);
        }
    }
}

void CServerControl::Send(uint16_t command, uint16_t data)
{
    // Copied once, so the test and the send use the same handle.
    const int serial = m_serial;
    if (serial == -1)
        return;
    const AlarmBoxFrame::Bytes frame = AlarmBoxFrame::Build(m_boxAddress, command, data);
    RAVEL_ClientSerialSend(serial, frame.data(), AlarmBoxFrame::kSize);
}

void CServerControl::SendQuery()
{
    Send(AlarmBoxFrame::kQueryInputs, 0);
}

void CServerControl::SetOutputs(int bits)
{
    Send(AlarmBoxFrame::kSetOutputs, uint16_t(bits));
}

int CServerControl::ParseReply()
{
    return m_receiver.ParseReply(m_boxAddress);
}

void CServerControl::OnSerialData(int /*handle*/, const char* data, int length, void* user)
{
    auto* control = static_cast<CServerControl*>(user);
    if (length <= 0) {
        control->m_linked = false; // the polling thread closes the channel at its next test
        return;
    }
    control->m_receiver.Append(data, length);
}
