/*
 * Carries numbered messages through Qt's events: PostMessage queues them, SendMessage delivers
 * directly on the receiver's thread and otherwise posts.
 */
#include "common/MessageEvent.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>

CMessageEvent::CMessageEvent(uint32_t message, intptr_t wParam, intptr_t lParam)
    : QEvent(EventType()), m_message(message), m_wParam(wParam), m_lParam(lParam) {}

CMessageEvent::~CMessageEvent() = default;

QEvent::Type CMessageEvent::EventType() {
    // Registered once, on the first call; initialising a local static is thread-safe.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

bool PostMessage(QObject* receiver, std::unique_ptr<CMessageEvent> event) {
    if (!receiver || !event)
        return false;
    // Qt owns the event from here on, also when it cannot deliver it.
    QCoreApplication::postEvent(receiver, event.release());
    return true;
}

bool SendMessage(QObject* receiver, std::unique_ptr<CMessageEvent> event) {
    if (!receiver || !event)
        return false;
    if (receiver->thread() != QThread::currentThread())
        return PostMessage(receiver, std::move(event));
    // sendEvent takes no ownership, so the event and an untaken record are freed on return.
    QCoreApplication::sendEvent(receiver, event.get());
    return true;
}
