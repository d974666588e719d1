#pragma once

#include "common/MessageReceiver.h"

#include <QObject>

#include <cstdint>
#include <vector>

// A window that records the messages posted to it (number, wParam, lParam).
class MessageRecorder : public CMessageReceiver<QObject> {
public:
    struct Message {
        uint32_t number = 0;
        intptr_t wParam = 0;
        intptr_t lParam = 0;
    };

    const std::vector<Message>& Messages() const { return m_messages; }
    std::vector<intptr_t> WParams(uint32_t number) const;
    void Clear() { m_messages.clear(); }
    // Runs the event loop until count messages have arrived; false after timeoutMs.
    bool WaitFor(size_t count, int timeoutMs);
    // Runs the event loop for ms.
    static void Pump(int ms);

protected:
    bool OnMessage(CMessageEvent& message) override;

private:
    std::vector<Message> m_messages;
};
