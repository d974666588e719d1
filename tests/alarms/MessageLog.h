/*
 * Collects the window messages a test's owner object receives, in order of arrival. A test runs
 * PumpUntil on its own thread, which lets Qt deliver events to OnMessage, then reads entries
 * directly or filters them by message number with Of.
 */
#pragma once

#include "common/MessageReceiver.h"

#include <QCoreApplication>
#include <QObject>
#include <chrono>
#include <functional>
#include <vector>

// An owner window that keeps the messages it receives.
class MessageLog : public CMessageReceiver<QObject> {
public:
    struct Entry {
        uint32_t message;
        intptr_t wParam;
        intptr_t lParam;
    };

    std::vector<Entry> entries;

    // Handles posted messages until done() holds or timeoutMs passed.
    bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done()) {
            // The deadline is checked after done(), so a condition that already holds succeeds
            // even with a timeout of 0.
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            // The 10 ms cap returns control to done() and the deadline even while events keep
            // coming.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return true;
    }

    std::vector<Entry> Of(uint32_t message) const {
        std::vector<Entry> found;
        for (const Entry& entry : entries)
            if (entry.message == message)
                found.push_back(entry);
        return found;
    }

protected:
    bool OnMessage(CMessageEvent& message) override {
        entries.push_back({message.Message(), message.WParam(), message.LParam()});
        return true;
    }
};
