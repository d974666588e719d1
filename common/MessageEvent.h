#pragma once

#include <QEvent>
#include <cstdint>
#include <memory>
#include <typeinfo>

class QObject;

// Message numbers keep their window-message values, counted from WM_USER.
constexpr uint32_t WM_USER = 0x0400;

// A numbered message with two integer parameters and an optional heap
// record. The record belongs to the event until a receiver takes it; one
// that is never taken is freed with the event.
class CMessageEvent : public QEvent {
public:
    CMessageEvent(uint32_t message, intptr_t wParam, intptr_t lParam);
    template <class T>
    CMessageEvent(uint32_t message, intptr_t wParam, intptr_t lParam, std::unique_ptr<T> payload)
        : CMessageEvent(message, wParam, lParam) {
        if (payload) {
            m_payloadType = &typeid(T);
            m_payload = Payload(payload.release(), [](void* p) { delete static_cast<T*>(p); });
        }
    }
    CMessageEvent(const CMessageEvent&) = delete;
    CMessageEvent& operator=(const CMessageEvent&) = delete;
    ~CMessageEvent() override;

    // The one event type of every message.
    static QEvent::Type EventType();

    uint32_t Message() const { return m_message; }
    intptr_t WParam() const { return m_wParam; }
    intptr_t LParam() const { return m_lParam; }

    bool HasPayload() const { return m_payload != nullptr; }
    // The record when it was posted as exactly T; null otherwise (the
    // record then stays with the event).
    template <class T>
    std::unique_ptr<T> TakePayload() {
        if (!m_payload || *m_payloadType != typeid(T))
            return nullptr;
        return std::unique_ptr<T>(static_cast<T*>(m_payload.release()));
    }

private:
    using Payload = std::unique_ptr<void, void (*)(void*)>;

    uint32_t m_message;
    intptr_t m_wParam;
    intptr_t m_lParam;
    Payload m_payload{nullptr, nullptr};
    const std::type_info* m_payloadType = nullptr;
};

// Queues the message for the receiver's thread; the receiver then owns the
// record. False, with the record freed, when the receiver is null (a
// QPointer whose object is gone); false when the event is null. Queued messages of a receiver that is
// deleted are discarded, their records freed.
bool PostMessage(QObject* receiver, std::unique_ptr<CMessageEvent> event);

inline bool PostMessage(QObject* receiver, uint32_t message, intptr_t wParam = 0, intptr_t lParam = 0) {
    return PostMessage(receiver, std::make_unique<CMessageEvent>(message, wParam, lParam));
}

template <class T>
bool PostMessage(QObject* receiver, uint32_t message, intptr_t wParam, intptr_t lParam,
                 std::unique_ptr<T> payload) {
    return PostMessage(receiver,
                       std::make_unique<CMessageEvent>(message, wParam, lParam, std::move(payload)));
}

// On the receiver's thread the message is handled before this returns; from
// any other thread it is posted (a send never waits for another thread).
// False when the receiver or the event is null.
bool SendMessage(QObject* receiver, std::unique_ptr<CMessageEvent> event);

inline bool SendMessage(QObject* receiver, uint32_t message, intptr_t wParam = 0, intptr_t lParam = 0) {
    return SendMessage(receiver, std::make_unique<CMessageEvent>(message, wParam, lParam));
}

template <class T>
bool SendMessage(QObject* receiver, uint32_t message, intptr_t wParam, intptr_t lParam,
                 std::unique_ptr<T> payload) {
    return SendMessage(receiver,
                       std::make_unique<CMessageEvent>(message, wParam, lParam, std::move(payload)));
}
