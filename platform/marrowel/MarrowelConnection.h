#pragma once

#include "platform/sim/SimListener.h"

#include <QPointer>

#include <atomic>
#include <cstdint>
#include <memory>

class CSimDecoder;
class CSimTimerThread;
class QObject;

// One connection of the decoder library to a simulated decoder. Its state
// changes run on the library's thread and are posted to the window given at
// connect time; Close cancels what is still queued and waits for a change
// that is running, so a closed connection posts nothing more.
class CMarrowelConnection : public ISimListener {
public:
    // decoder: the box that answered, or null when none did.
    CMarrowelConnection(std::shared_ptr<CSimDecoder> decoder, QObject* window, uint32_t message,
                        CSimTimerThread& thread);
    ~CMarrowelConnection() override;
    CMarrowelConnection(const CMarrowelConnection&) = delete;
    CMarrowelConnection& operator=(const CMarrowelConnection&) = delete;

    // Starts the link: connected after the site's link time when the login
    // is right, failed after it when not, failed after the connect time when
    // no decoder answered.
    void Start(const QString& user, const QString& password);
    void Close();

    bool Connected() const { return m_connected; }
    // The decoder while connected, else null.
    std::shared_ptr<CSimDecoder> Decoder() const;

    void OnLinkLost() override;

private:
    void Finish(int state);

    const std::shared_ptr<CSimDecoder> m_decoder;
    const QPointer<QObject> m_window;
    const uint32_t m_message;
    CSimTimerThread& m_thread;
    std::atomic<bool> m_connected{false};
};
