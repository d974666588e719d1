#pragma once

#include "platform/garvish/Garvish.h"

#include <QString>

#include <cstdint>
#include <vector>

// The client end of the file-service protocol: logs in, searches and reads
// timed downloads from another computer's service. Every call waits at most
// the timeout for its answer; a call that fails closes the connection.
class CGarvishClient {
public:
    CGarvishClient() = default;
    ~CGarvishClient();
    CGarvishClient(const CGarvishClient&) = delete;
    CGarvishClient& operator=(const CGarvishClient&) = delete;

    // Connects (from the local address from, when given) and logs in;
    // false when the service is unreachable or refuses the login.
    bool Connect(const QString& host, uint16_t port, const QByteArray& user, const QByteArray& password,
                 int timeoutMs = 10000, const QString& from = QString());
    void Disconnect();

    bool Search(const _NETFILE_REQUEST& request, std::vector<_NETFILE_SEARCHITEM>& items);
    // The service's result (0 open); the download id in id.
    int OpenByTime(const _NETFILE_REQUEST& request, int& id);
    // The service's result; for types 1, 3 and 4 the bytes go to buffer,
    // never more than size. -100 when the connection failed.
    int Read(int id, int type, void* buffer, int size);
    int Close(int id);

    static constexpr int kConnectionFailed = -100;

private:
    bool Call(uint32_t command, const void* payload, uint32_t length, int32_t& result, uint32_t& replyLength);
    int Fail();

    int m_fd = -1;
};
