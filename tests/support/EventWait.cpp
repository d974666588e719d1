/*
 * Polls a condition between 10 ms runs of a nested event loop, so that pending events can fulfil
 * it.
 */
#include "EventWait.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}
