/*
 * Collects messages in arrival order as the event loop delivers them to OnMessage. WaitFor and
 * Pump run that loop on the calling thread, so nothing is recorded while a test merely blocks.
 */
#include "support/MessageRecorder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

std::vector<intptr_t> MessageRecorder::WParams(uint32_t number) const {
    std::vector<intptr_t> values;
    for (const Message& message : m_messages) {
        if (message.number == number)
            values.push_back(message.wParam);
    }
    return values;
}

bool MessageRecorder::WaitFor(size_t count, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (m_messages.size() < count && timer.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // processEvents returns at once when nothing is pending; the sleep keeps the loop from
        // spinning.
        QThread::msleep(2);
    }
    QCoreApplication::processEvents();
    return m_messages.size() >= count;
}

void MessageRecorder::Pump(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    // Picks up whatever was posted during the last sleep.
    QCoreApplication::processEvents();
}

bool MessageRecorder::OnMessage(CMessageEvent& message) {
    m_messages.push_back({message.Message(), message.WParam(), message.LParam()});
    return true;
}
