/*
 * Plays the modem's end of the line on a thread of its own. Run polls the master side, Take cuts
 * the bytes into command lines or a PDU, and Answer chooses the reply, records the line and writes
 * the answer back. The tests' calls and that thread share the replies and the received list under
 * m_mutex, while m_pendingLine and m_inPdu are touched by the thread alone.
 */
#include "support/GsmModemSim.h"

#include <poll.h>
#include <unistd.h>

// m_thread is declared last, so Run starts only after the members it uses are constructed.
GsmModemSim::GsmModemSim(PtyPair& pty) : m_pty(pty), m_thread(&GsmModemSim::Run, this) {}

GsmModemSim::~GsmModemSim() {
    Stop();
}

void GsmModemSim::SetReply(const QByteArray& key, Reply reply) {
    std::lock_guard lock(m_mutex);
    m_replies[key] = reply;
}

void GsmModemSim::QueueReplies(const QByteArray& key, const QList<Reply>& replies) {
    std::lock_guard lock(m_mutex);
    m_queuedReplies[key] += replies;
}

void GsmModemSim::SetEcho(bool echo) {
    std::lock_guard lock(m_mutex);
    m_echo = echo;
}

void GsmModemSim::SetCentreAnswer(const QByteArray& answer) {
    std::lock_guard lock(m_mutex);
    m_centreAnswer = answer;
}

QList<QByteArray> GsmModemSim::Received() const {
    std::lock_guard lock(m_mutex);
    return m_received;
}

bool GsmModemSim::WaitReceived(int count, int timeoutMs) const {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [&] { return m_received.size() >= count; });
}

void GsmModemSim::Unplug() {
    // The thread has to end before the descriptor it polls is closed.
    Stop();
    m_pty.Unplug();
}

void GsmModemSim::Stop() {
    m_stop = true;
    // Run notices m_stop after at most one 20 ms poll; joinable() lets the destructor call this
    // again after Unplug.
    if (m_thread.joinable())
        m_thread.join();
}

void GsmModemSim::Run() {
    while (!m_stop) {
        pollfd pfd{m_pty.Master(), POLLIN, 0};
        if (poll(&pfd, 1, 20) <= 0 || !(pfd.revents & POLLIN))
            continue;
        char bytes[512];
        const ssize_t got = read(m_pty.Master(), bytes, sizeof bytes);
        if (got > 0)
            Take(bytes, got);
    }
}

void GsmModemSim::Take(const char* bytes, qsizetype size) {
    for (qsizetype i = 0; i < size; ++i) {
        const char c = bytes[i];
        if (m_inPdu && c == '\x1A') {
            m_inPdu = false;
            Answer(std::exchange(m_pendingLine, {}), true);
        } else if (!m_inPdu && c == '\r') {
            if (!m_pendingLine.isEmpty())
                Answer(std::exchange(m_pendingLine, {}), false);
        } else if (m_pendingLine.size() < 4096) {
            m_pendingLine += c;
        }
    }
}

void GsmModemSim::Answer(const QByteArray& line, bool isPdu) {
    const QByteArray key = isPdu ? QByteArray("PDU") : line.startsWith("AT+CMGS=") ? QByteArray("AT+CMGS") : line;
    Reply reply = Reply::Normal;
    QByteArray centre;
    QByteArray echo;
    {
        std::lock_guard lock(m_mutex);
        QList<Reply>& queued = m_queuedReplies[key];
        // Queued replies are used up first: with one Error queued for "AT", the first AT fails and
        // the second gets the set reply, or Normal if none is set.
        reply = queued.isEmpty() ? m_replies.value(key, Reply::Normal) : queued.takeFirst();
        centre = m_centreAnswer;
        if (m_echo && !isPdu)
            echo = line + "\r";
        m_received.append(line);
    }
    // The line counts as received even when the reply is Silent, and a waiter may wake before the
    // answer is written.
    m_changed.notify_all();
    QByteArray answer;
    switch (reply) {
    case Reply::Silent:
        return;
    case Reply::Error:
        answer = "\r\nERROR\r\n";
        break;
    case Reply::Flood:
        answer = echo + QByteArray(600, 'x');
        break;
    case Reply::Normal:
        if (key == "AT+CSCA?")
            answer = echo + centre;
        else if (key == "AT+CMGS")
            answer = echo + "\r\n> ";
        else if (key == "PDU")
            answer = "\r\n+CMGS: 7\r\n\r\nOK\r\n";
        else
            answer = echo + "\r\nOK\r\n";
        break;
    }
    // Only after a prompt does Take collect a PDU, in which CR is data and Ctrl-Z the end; after
    // an Error the next bytes are a command again.
    if (key == "AT+CMGS" && reply == Reply::Normal)
        m_inPdu = true;
    m_pty.WriteMaster(answer);
}
