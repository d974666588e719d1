#pragma once

#include "platform/ravelink/Ravelink.h"
#include "platform/sim/SimListener.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class CSimServer;

// A connection to a simulated server other than a stream: a talk, a JPEG
// capture, a serial channel or a broadcast link. Its callbacks run on the
// server's thread; the loss of the server's link reaches them as the
// library reports it (talk status -1, capture length 0, serial length 0,
// broadcast status 0).
class CRavelinkSession : public ISimListener, public std::enable_shared_from_this<CRavelinkSession> {
public:
    enum class Kind { Talk, Capture, Serial, Broadcast };
    struct Callbacks {
        RAVEL_TALK_CALLBACK talk = nullptr;
        RAVEL_JPEG_CALLBACK jpeg = nullptr;
        RAVEL_SERIAL_CALLBACK serial = nullptr;
        RAVEL_BROADCAST_CALLBACK broadcast = nullptr;
        void* user = nullptr;
    };
    // The server's serial port a serial channel opened, and its rate.
    struct SerialLine {
        int port = 0;
        int baudRate = 9600;
    };

    CRavelinkSession(Kind kind, int handle, std::shared_ptr<CSimServer> server, const Callbacks& callbacks,
                     SerialLine line);

    // Starts hearing the server (and, for a talk, reports it open).
    void Open();
    // Stops hearing the server and waits for a running callback; none runs
    // after it returns (from its own callback it does not wait).
    void Close();

    int Handle() const { return m_handle; }
    const std::shared_ptr<CSimServer>& Server() const { return m_server; }
    bool IsLost() const { return m_lost; }
    const SerialLine& Line() const { return m_line; }

    // Capture: renders a picture of the channel and hands it to the callback
    // a moment later.
    void RequestPicture(int channel, int quality);

    void OnLinkLost() override;
    void OnSerialData(const QByteArray& bytes, int port) override;

private:
    void Post(int delayMs, std::function<void(CRavelinkSession&)> run);
    void SendPicture(int channel, int quality);

    const Kind m_kind;
    const int m_handle;
    const std::shared_ptr<CSimServer> m_server;
    const Callbacks m_callbacks;
    const SerialLine m_line;
    std::atomic<bool> m_lost{false};
    // Post and Close take it in turn: nothing is posted once closed.
    std::mutex m_postMutex;
    bool m_closed = false;
};
