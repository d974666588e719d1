#pragma once

#include <QByteArray>

// What a simulated server tells the connections open to it. The server calls
// these on whatever thread changed it; implementations only queue the news
// for their own library thread.
class ISimListener {
public:
    virtual ~ISimListener() = default;

    // The channel whose stream this is; -1 for a connection to the whole server.
    virtual int StreamChannel() const { return -1; }
    // An alarm or state event of the server (event types of the camera SDK).
    virtual void OnDeviceEvent(int type, int value) { (void)type; (void)value; }
    // The server dropped every link.
    virtual void OnLinkLost() {}
    // Bytes that arrived on the server's serial port `port`.
    virtual void OnSerialData(const QByteArray& bytes, int port) { (void)bytes; (void)port; }
};
