#pragma once

#include "alarms/ModemPort.h"
#include "common/AutoResetEvent.h"
#include "alarms/SmsQueueItem.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class CMessageEvent;
class CSmspduUser;
class CWorkerThread;

// Posted to the owner after each queuing and each failed send (wParam 1).
constexpr uint32_t WM_SMS_STATUS = 1344;

// Sends alarm texts as SMS through a GSM modem: a queue filled from any
// thread, and a sender thread that turns each text into UCS-2 PDUs (a long
// text into the parts of one concatenated SMS) and hands them to the modem
// with AT commands in PDU mode. A text that fails is tried again after the
// send interval, until it has been tried resend count + 1 times; a retry
// sends only the parts that have not gone out.
// Threads: Start, Shutdown and the settings belong to the interface thread;
// AddMessage may be called from any thread. Stopping cuts a running modem
// dialogue short and joins the sender; afterwards nothing is posted for the
// texts it held.
class CAlarmSms {
public:
    enum Error { NoError = 0, ModemError = 1, ModemTimeout = 2, PortFailed = 3, ThreadFailed = 4, NotRunning = 6 };

    // The dialogue's waits, in milliseconds.
    struct Timings {
        int answerMs = 5000;     // for the answer to a command
        int sendMs = 20000;      // for the answer to the PDU
        int beforeCommandMs = 10;
        int afterCommandMs = 50;
        int secondMs = 1000;     // a second of the send interval
    };

    // Longest answer to one command that is read.
    static constexpr int kAnswerBufferSize = 256;

    CAlarmSms();
    virtual ~CAlarmSms();
    CAlarmSms(const CAlarmSms&) = delete;
    CAlarmSms& operator=(const CAlarmSms&) = delete;

    // TRUE: opens the modem and starts the sender (true at once when it
    // runs). FALSE: stops it and closes the modem; always true.
    bool Start(bool start);
    bool IsRunning() const;
    // Queues a text for a phone (cut to 255 and 39 code-page bytes); false
    // with error NotRunning while the sender is stopped.
    bool AddMessage(const QString& text, const QString& phone);
    // At program exit.
    void Shutdown();

    void SetOwner(QObject* owner, uint32_t statusMessage);
    void SetTimings(const Timings& timings) { m_timings = timings; }
    // The seven modem settings of the phone book.
    void CopySettings(const CSmspduUser& users);
    // Port, baud rate, data bits, stop bits or parity differ from the book's.
    bool LineDiffers(const CSmspduUser& users) const;
    // Only the retry count and the send interval; safe while the sender runs.
    void CopyRetrySettings(const CSmspduUser& users);

    int ErrorCode() const { return m_errorCode; }
    // What the operator is told after a failed start, in order: the port
    // (text 860) or the modem (text 861), then text 859; nothing for other
    // errors.
    QStringList StartFailureTexts() const;
    QString StatusText() const;
    QByteArray CentreNumber() const;

    // Modem settings.
    // The sender reads these two while it runs; they may change meanwhile.
    std::atomic<int32_t> m_nResend{1};
    std::atomic<int32_t> m_nSendInterval{1}; // seconds between the tries of a text
    int32_t m_nBaudRate = 9600;
    int32_t m_nStopBits = 0;
    int32_t m_nDataBits = 8;
    int32_t m_nParity = 0;
    int32_t m_nComPort = 1;

private:
    enum class Answer { Ok, Error, None };
    struct Step;
    // A text the sender holds until it has gone out or used its tries.
    struct Pending {
        SMS_QUEUE_ITEM item;
        uint8_t reference = 0; // of the parts of a concatenated SMS
        size_t partsSent = 0;
        int64_t dueMs = 0;     // steady clock
    };

    bool OpenModem();
    void Stop();
    void OnWake(CMessageEvent& message);
    void TakeQueued();
    void SendDue();
    // Until the next retry is due, at most a day.
    int MsUntilNextDue() const;
    // Sends the parts of the text that have not gone out; false when one
    // fails.
    bool SendPdu(Pending& pending);
    bool Dialogue(const QByteArray& command, int waitMs, const Step& step);
    // Writes a command and reads its answer until the step's good answer or
    // ERROR shows, the answer fills its buffer (an error), or waitMs pass
    // without a byte (None). The answer read is left in answerOut.
    Answer Converse(const QByteArray& bytes, int waitMs, const Step& step, QByteArray* answerOut);
    void Fail(int code, const QString& status);
    void SetStatus(const QString& status);
    void PostStatus();

    std::atomic<int> m_errorCode{NoError};
    QByteArray m_centre;
    Timings m_timings;
    QObject* m_owner = nullptr; // outlives the sender
    uint32_t m_statusMessage = 0;

    mutable std::mutex m_mutex; // guards the queue and the status text
    std::vector<SMS_QUEUE_ITEM> m_queue;
    QString m_status;

    std::atomic<bool> m_running{false};
    CAutoResetEvent m_received;
    CAutoResetEvent m_queuedOrStopped; // cuts the wait for a retry short
    CModemPort m_port;
    std::vector<Pending> m_pending; // the sender's own list
    uint8_t m_nextReference = 0;    // sender thread only
    std::unique_ptr<CWorkerThread> m_sender;
};
