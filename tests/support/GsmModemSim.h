#pragma once

#include "support/PtyPair.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

// A GSM modem on the master side of a pty pair: it echoes commands (unless
// echo is off, as after ATE0), answers AT, AT+CSCA?, AT+CMGF=0 and
// AT+CMGS=<n> (then takes a PDU up to Ctrl-Z) and keeps every command and
// PDU it received. Each command can be made to fail, always or for its next
// uses.
class GsmModemSim {
public:
    enum class Reply { Normal, Error, Silent, Flood };
    // Command keys: "AT", "AT+CSCA?", "AT+CMGF=0", "AT+CMGS", "PDU".

    explicit GsmModemSim(PtyPair& pty);
    ~GsmModemSim();
    GsmModemSim(const GsmModemSim&) = delete;
    GsmModemSim& operator=(const GsmModemSim&) = delete;

    void SetReply(const QByteArray& key, Reply reply);
    // Replies for the next uses of the command, before its set reply.
    void QueueReplies(const QByteArray& key, const QList<Reply>& replies);
    void SetEcho(bool echo);
    void SetCentreAnswer(const QByteArray& answer);
    // Commands as received (without CR), PDUs without Ctrl-Z.
    QList<QByteArray> Received() const;
    bool WaitReceived(int count, int timeoutMs) const;
    // Stops answering and unplugs the line.
    void Unplug();

private:
    void Run();
    void Take(const char* bytes, qsizetype size);
    void Answer(const QByteArray& line, bool isPdu);
    void Stop();

    PtyPair& m_pty;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    QMap<QByteArray, Reply> m_replies;
    QMap<QByteArray, QList<Reply>> m_queuedReplies;
    bool m_echo = true;
    QByteArray m_centreAnswer = "\r\n+CSCA: \"+8611122233300\",145\r\n\r\nOK\r\n";
    QList<QByteArray> m_received;
    QByteArray m_pendingLine;
    bool m_inPdu = false;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
