#include "alarms/AlarmSms.h"

#include "alarms/ModemReply.h"
#include "alarms/SmsPdu.h"
#include "alarms/SmspduUser.h"
#include "common/Lang.h"
#include "common/MessageEvent.h"
#include "common/TextCodec.h"
#include "common/WorkerThread.h"

#include <cstring>
#include <system_error>
#include <thread>

namespace {

constexpr uint32_t kWake = WM_USER + 1;
constexpr int kSenderJoinMs = 30000;

void Sleep(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

QByteArray FieldBytes(const char* field, size_t size) {
    return QByteArray(field, static_cast<qsizetype>(qstrnlen(field, size)));
}

} // namespace

// One command of the modem dialogue: what ends it well, and the status
// texts of its failures.
struct CAlarmSms::Step {
    bool (*isOk)(const QByteArray&);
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

void CAlarmSms::SetOwner(QObject* owner, uint32_t statusMessage) {
    m_owner = owner;
    m_statusMessage = statusMessage;
}

void CAlarmSms::CopySettings(const CSmspduUser& users) {
    m_nResend = users.m_nResend;
    m_nSendInterval = users.m_nSendInterval;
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
    m_running = false;
    m_received.Set(); // cuts a wait of the dialogue short
    std::unique_ptr<CWorkerThread> sender;
    {
        std::lock_guard lock(m_mutex);
        sender = std::move(m_sender);
    }
    if (sender) {
        sender->Quit();
        sender->Join(kSenderJoinMs);
        sender.reset(); // waits for the end if the join ran out
    }
    m_pending.clear();
    m_port.Close();
}

bool CAlarmSms::AddMessage(const QString& text, const QString& phone) {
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
    m_sender->Post(kWake);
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
    if (Converse("AT\r", m_timings.answerMs, probe, &answer) != Answer::Ok ||
        Converse("AT+CSCA?\r", m_timings.answerMs, probe, &answer) != Answer::Ok ||
        !ModemReply::CentreNumber(answer, m_centre)) {
        m_errorCode = ModemError;
        return false;
    }
    return true;
}

void CAlarmSms::OnWake(CMessageEvent&) {
    if (!m_running)
        return;
    {
        std::lock_guard lock(m_mutex);
        m_pending.insert(m_pending.end(), m_queue.begin(), m_queue.end());
        m_queue.clear();
    }
    for (auto it = m_pending.begin(); it != m_pending.end() && m_running;) {
        if (SendPdu(*it)) {
            it = m_pending.erase(it);
            continue;
        }
        if (!m_running)
            break;
        // With a resend count of n a text is tried n + 1 times.
        if (++it->tries > m_nResend)
            it = m_pending.erase(it);
        else
            ++it;
        PostStatus();
    }
}

bool CAlarmSms::SendPdu(const SMS_QUEUE_ITEM& item) {
    const QByteArray phone = FieldBytes(item.phone, sizeof item.phone);
    const QString phoneText = TextCodec::Decode(phone);
    const QString sendFailed = QStringLiteral("发送到%1失败").arg(phoneText);
    CSmsPdu pdu;
    if (!pdu.Build(TextCodec::Decode(FieldBytes(item.text, sizeof item.text)), m_centre, phone)) {
        Fail(ModemError, sendFailed);
        return false;
    }
    const Step steps[] = {
        {&ModemReply::HasOk, false, QStringLiteral("AT错误"), QStringLiteral("AT超时")},
        {&ModemReply::HasOk, false, QStringLiteral("AT+CMGF=0错误"), QStringLiteral("AT+CMGF=0超时")},
        {&ModemReply::HasSendEcho, true, QStringLiteral("AT+CMGS=错误"), QStringLiteral("AT+CMGS=超时")},
        {&ModemReply::HasOk, true, sendFailed, QStringLiteral("手机模块超时发送信息超时")},
    };
    const QByteArray commands[] = {
        "AT\r",
        "AT+CMGF=0\r",
        "AT+CMGS=" + QByteArray::number(pdu.SubmitOctets()) + "\r",
        pdu.Hex() + "\x1A\r",
    };
    const int waits[] = {m_timings.answerMs, m_timings.answerMs, m_timings.answerMs, m_timings.sendMs};
    for (int i = 0; i < 4; ++i) {
        const Answer answer = Converse(commands[i], waits[i], steps[i], nullptr);
        if (answer == Answer::Ok)
            continue;
        if (answer == Answer::Error)
            Fail(ModemError, steps[i].errorText);
        else
            Fail(ModemTimeout, steps[i].timeoutText);
        return false;
    }
    return true;
}

CAlarmSms::Answer CAlarmSms::Converse(const QByteArray& bytes, int waitMs, const Step& step, QByteArray* answerOut) {
    Sleep(m_timings.beforeCommandMs);
    m_port.ClearReceived();
    m_port.Write(bytes.constData(), int(bytes.size()));
    Sleep(m_timings.afterCommandMs);
    QByteArray answer;
    while (m_running && m_received.Wait(waitMs) && m_running) {
        char chunk[kAnswerBufferSize];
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
