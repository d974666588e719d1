/*
 * Feeds queued texts to a modem over a serial port and tries failed ones again. Start opens the
 * port and probes the modem before it creates the sender thread. AddMessage then appends to
 * m_queue and posts kWake, on which OnWake moves the queue into the sender's own m_pending and
 * works until that list is empty. SendPdu takes a text through Dialogue and Converse command by
 * command. The loops test m_running, which Stop clears before it sets both events.
 */
#include "alarms/AlarmSms.h"

#include "alarms/ModemReply.h"
#include "alarms/SmsPdu.h"
#include "alarms/SmspduUser.h"
#include "common/Lang.h"
#include "common/MessageEvent.h"
#include "common/TextCodec.h"
#include "common/WorkerThread.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <system_error>
#include <thread>

namespace {

constexpr uint32_t kWake = WM_USER + 1;
constexpr int kSenderJoinMs = 30000;

constexpr int kLongestRetryWaitMs = 24 * 3600 * 1000;

void Sleep(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Stops at the first NUL or at the field's end, so a completely filled field is not read past its
// size.
QByteArray FieldBytes(const char* field, size_t size) {
    return QByteArray(field, static_cast<qsizetype>(qstrnlen(field, size)));
}

} // namespace

// One command of the modem dialogue: what ends it well, and the status
// texts of its failures.
struct CAlarmSms::Step {
    bool (*isOk)(const QByteArray&);
    // Decides an answer that holds both the good sign and ERROR: true makes it a failure, false a
    // success.
    bool errorFirst;
    QString errorText;
    QString timeoutText;
};

CAlarmSms::CAlarmSms() {
    m_queue.reserve(200);
}

CAlarmSms::~CAlarmSms() {
    Stop();
}

// The two fields have no lock, while PostStatus reads them on the sender thread and on callers'
// threads, so they have to be set before Start.
void CAlarmSms::SetOwner(QObject* owner, uint32_t statusMessage) {
    m_owner = owner;
    m_statusMessage = statusMessage;
}

void CAlarmSms::CopyRetrySettings(const CSmspduUser& users) {
    m_nResend = users.m_nResend;
    m_nSendInterval = users.m_nSendInterval;
}

bool CAlarmSms::LineDiffers(const CSmspduUser& users) const {
    return m_nBaudRate != users.m_nBaudRate || m_nStopBits != users.m_nStopBits || m_nDataBits != users.m_nDataBits ||
           m_nParity != users.m_nParity || m_nComPort != users.m_nComPort;
}

// The line settings are only read by OpenModem, so a change takes effect at the next start; the
// retry settings count at once.
void CAlarmSms::CopySettings(const CSmspduUser& users) {
    CopyRetrySettings(users);
    m_nBaudRate = users.m_nBaudRate;
    m_nStopBits = users.m_nStopBits;
    m_nDataBits = users.m_nDataBits;
    m_nParity = users.m_nParity;
    m_nComPort = users.m_nComPort;
}

QString CAlarmSms::StatusText() const {
    std::lock_guard lock(m_mutex);
    return m_status;
}

QByteArray CAlarmSms::CentreNumber() const {
    return m_centre;
}

QStringList CAlarmSms::StartFailureTexts() const {
    const unsigned cause = m_errorCode == PortFailed ? 860 : m_errorCode == ModemError ? 861 : 0;
    if (cause == 0)
        return {};
    return {GetLangString(cause), GetLangString(859)};
}

bool CAlarmSms::IsRunning() const {
    std::lock_guard lock(m_mutex);
    // Both are needed: m_running is already set while OpenModem still talks to the modem and no
    // sender exists.
    return m_sender && m_running;
}

bool CAlarmSms::Start(bool start) {
    if (!start) {
        Stop();
        return true;
    }
    if (IsRunning())
        return true;
    m_running = true; // the dialogue runs while this is set
    if (!OpenModem()) {
        m_running = false;
        m_port.Close();
        return false;
    }
    try {
        auto sender = std::make_unique<CWorkerThread>([this](CMessageEvent& message) { OnWake(message); });
        // The thread is created outside the lock and only stored under it, because AddMessage
        // tests m_sender from other threads.
        std::lock_guard lock(m_mutex);
        m_sender = std::move(sender);
    } catch (const std::system_error&) {
        m_errorCode = ThreadFailed;
        m_running = false;
        m_port.Close();
        return false;
    }
    return true;
}

void CAlarmSms::Shutdown() {
    Stop();
}

void CAlarmSms::Stop() {
    // The flag is cleared before the events are set, so that a loop they wake finds it cleared and
    // ends.
    m_running = false;
    m_received.Set(); // cuts a wait of the dialogue short
    m_queuedOrStopped.Set();
    std::unique_ptr<CWorkerThread> sender;
    {
        // The sender is moved out under the lock, which makes AddMessage refuse from here on, but
        // joined outside it: the sender itself takes m_mutex in TakeQueued and SetStatus and could
        // otherwise never finish.
        std::lock_guard lock(m_mutex);
        sender = std::move(m_sender);
    }
    if (sender) {
        sender->Quit();
        sender->Join(kSenderJoinMs);
        sender.reset(); // waits for the end if the join ran out
    }
    // Belongs to the sender thread, so it may only be touched once that thread has ended.
    m_pending.clear();
    m_port.Close();
}

bool CAlarmSms::AddMessage(const QString& text, const QString& phone) {
    // Comes before the lock because SetStatus takes the same non-recursive mutex. The status is
    // therefore posted even for a text that is then refused.
    SetStatus(QStringLiteral("加入短信发送链表%1").arg(phone));
    PostStatus();
    SMS_QUEUE_ITEM item{};
    TextCodec::EncodeFixed(phone, item.phone, sizeof item.phone);
    TextCodec::EncodeFixed(text, item.text, sizeof item.text);
    std::lock_guard lock(m_mutex);
    if (!m_sender || !m_running) {
        m_errorCode = NotRunning;
        return false;
    }
    m_queue.push_back(item);
    // Two signals for two states: the message starts OnWake on an idle thread, the event cuts its
    // retry wait short when it is already running. A surplus wake finds nothing pending and
    // returns.
    m_sender->Post(kWake);
    m_queuedOrStopped.Set();
    return true;
}

bool CAlarmSms::OpenModem() {
    m_errorCode = NoError;
    SetStatus(QString());
    const SerialLineSettings settings{m_nBaudRate, SerialLineSettings::ParityLetterFromIndex(m_nParity),
                                      m_nDataBits, m_nStopBits};
    m_port.Configure(m_nComPort, settings, [this](int, int) { m_received.Set(); });
    if (!m_port.Open()) {
        m_errorCode = PortFailed;
        return false;
    }
    const Step probe{&ModemReply::HasOk, false, QString(), QString()};
    QByteArray answer;
    // The centre number is parsed from the answer to the second command. Every PDU is built with
    // it, so the start fails when it can't be read.
    if (Converse("AT\r", m_timings.answerMs, probe, &answer) != Answer::Ok ||
        Converse("AT+CSCA?\r", m_timings.answerMs, probe, &answer) != Answer::Ok ||
        !ModemReply::CentreNumber(answer, m_centre)) {
        m_errorCode = ModemError;
        return false;
    }
    return true;
}

void CAlarmSms::OnWake(CMessageEvent&) {
    while (m_running) {
        TakeQueued();
        SendDue();
        if (m_pending.empty())
            return;
        // A text queued after TakeQueued has left the event set, so this wait returns at once and
        // the next round picks the text up.
        m_queuedOrStopped.Wait(MsUntilNextDue());
    }
}

void CAlarmSms::TakeQueued() {
    std::vector<SMS_QUEUE_ITEM> queued;
    {
        std::lock_guard lock(m_mutex);
        // Swapping keeps the lock short, so callers of AddMessage never wait for a modem dialogue.
        queued.swap(m_queue);
    }
    const int64_t now = NowMs();
    for (const SMS_QUEUE_ITEM& item : queued)
        m_pending.push_back({item, m_nextReference++, 0, now});
}

void CAlarmSms::SendDue() {
    for (auto it = m_pending.begin(); it != m_pending.end() && m_running;) {
        if (it->dueMs > NowMs()) {
            ++it;
            continue;
        }
        if (SendPdu(*it)) {
            it = m_pending.erase(it);
            continue;
        }
        // A send cut off by stopping neither counts as a try nor posts a status.
        if (!m_running)
            break;
        // With a resend count of n a text is tried n + 1 times.
        if (++it->item.tries > m_nResend) {
            it = m_pending.erase(it);
        } else {
            // A negative interval counts as 0, and the product is formed in 64 bits so that a long
            // interval can't overflow.
            it->dueMs = NowMs() + int64_t(std::max(0, m_nSendInterval.load())) * m_timings.secondMs;
            ++it;
        }
        PostStatus();
    }
}

int CAlarmSms::MsUntilNextDue() const {
    int64_t next = std::numeric_limits<int64_t>::max();
    for (const Pending& pending : m_pending)
        next = std::min(next, pending.dueMs);
    // An overdue text gives 0. The clamp comes before the cast: a day is 86,400,000 ms, which fits
    // an int, and OnWake simply waits again for anything longer.
    return int(std::clamp<int64_t>(next - NowMs(), 0, kLongestRetryWaitMs));
}

bool CAlarmSms::SendPdu(Pending& pending) {
    const SMS_QUEUE_ITEM& item = pending.item;
    const QByteArray phone = FieldBytes(item.phone, sizeof item.phone);
    const QString sendFailed = QStringLiteral("发送到%1失败").arg(TextCodec::Decode(phone));
    CSmsPdu pdu;
    // The PDUs are built anew on each try, but with the same reference, so parts sent in different
    // tries still belong to one SMS.
    if (!pdu.Build(TextCodec::Decode(FieldBytes(item.text, sizeof item.text)), m_centre, phone, pending.reference)) {
        Fail(ModemError, sendFailed);
        return false;
    }
    const Step probe{&ModemReply::HasOk, false, QStringLiteral("AT错误"), QStringLiteral("AT超时")};
    const Step pduMode{&ModemReply::HasOk, false, QStringLiteral("AT+CMGF=0错误"), QStringLiteral("AT+CMGF=0超时")};
    const Step announce{&ModemReply::HasPrompt, true, QStringLiteral("AT+CMGS=错误"), QStringLiteral("AT+CMGS=超时")};
    const Step send{&ModemReply::HasOk, true, sendFailed, QStringLiteral("手机模块超时发送信息超时")};
    if (!Dialogue("AT\r", m_timings.answerMs, probe) || !Dialogue("AT+CMGF=0\r", m_timings.answerMs, pduMode))
        return false;
    const std::vector<CSmsPdu::Part>& parts = pdu.Parts();
    // partsSent outlives a failed try: if the second of three parts fails it stays 1, and the next
    // try begins with that second part.
    for (; pending.partsSent < parts.size(); ++pending.partsSent) {
        const CSmsPdu::Part& part = parts[pending.partsSent];
        // The length is announced in octets, not hex digits. The modem must answer with its prompt
        // before the PDU follows, and 0x1A (Ctrl+Z) ends the PDU.
        if (!Dialogue("AT+CMGS=" + QByteArray::number(part.submitOctets) + "\r", m_timings.answerMs, announce) ||
            !Dialogue(part.hex + "\x1A\r", m_timings.sendMs, send))
            return false;
    }
    return true;
}

// Turns the outcome into error code and status text. A dialogue cut off by Stop also comes back as
// None and is recorded as ModemTimeout.
bool CAlarmSms::Dialogue(const QByteArray& command, int waitMs, const Step& step) {
    const Answer answer = Converse(command, waitMs, step, nullptr);
    if (answer == Answer::Error)
        Fail(ModemError, step.errorText);
    else if (answer == Answer::None)
        Fail(ModemTimeout, step.timeoutText);
    return answer == Answer::Ok;
}

CAlarmSms::Answer CAlarmSms::Converse(const QByteArray& bytes, int waitMs, const Step& step, QByteArray* answerOut) {
    Sleep(m_timings.beforeCommandMs);
    // Drops leftovers of the previous answer, whose OK could otherwise pass for the answer to this
    // command.
    m_port.ClearReceived();
    m_port.Write(bytes.constData(), int(bytes.size()));
    Sleep(m_timings.afterCommandMs);
    QByteArray answer;
    // m_running is tested again after the wait because Stop sets the same event as arriving bytes.
    while (m_running && m_received.Wait(waitMs) && m_running) {
        char chunk[kAnswerBufferSize];
        // An answer may come in pieces, so the whole text so far is tested each time. The read is
        // limited to the room left: after 200 bytes, at most 56 more.
        answer.append(chunk, m_port.Read(chunk, kAnswerBufferSize - int(answer.size())));
        const bool ok = step.isOk(answer);
        const bool error = ModemReply::HasError(answer);
        if (answerOut)
            *answerOut = answer;
        if (error && (step.errorFirst || !ok))
            return Answer::Error;
        if (ok)
            return Answer::Ok;
        if (answer.size() >= kAnswerBufferSize)
            return Answer::Error; // an answer longer than its buffer is not read on
    }
    return Answer::None;
}

void CAlarmSms::Fail(int code, const QString& status) {
    m_errorCode = code;
    SetStatus(status);
}

void CAlarmSms::SetStatus(const QString& status) {
    std::lock_guard lock(m_mutex);
    m_status = status;
}

void CAlarmSms::PostStatus() {
    if (m_owner)
        PostMessage(m_owner, m_statusMessage, 1, 0);
}
