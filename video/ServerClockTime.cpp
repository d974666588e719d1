/*
 * Builds the clock record of a local time and sends it to a server under that server's own login.
 * SetOn encodes name, user, password and address, asks the domain server first when the server is
 * registered by domain, and then makes one set call with whatever address and port it ended up
 * with.
 */
#include "video/ServerClockTime.h"

#include "common/TextCodec.h"
#include "model/TermServer.h"

namespace {
constexpr int kNameField = 40;
} // namespace

RAVEL_SERVER_TIME ServerClockTime::Of(const QDateTime& local) {
    RAVEL_SERVER_TIME time;
    if (!local.isValid()) {
        time.hour = time.minute = time.second = 255;
        return time;
    }
    const QDate date = local.date();
    const QTime clock = local.time();
    time.year = date.year();
    time.month = static_cast<uint8_t>(date.month());
    time.day = static_cast<uint8_t>(date.day());
    // dayOfWeek runs from Monday 1 to Sunday 7, the record from Sunday 1: Sunday gives 7 % 7 + 1 =
    // 1, Monday 2, Saturday 7.
    time.weekday = static_cast<uint8_t>(date.dayOfWeek() % 7 + 1); // Qt: 7 = Sunday
    time.hour = static_cast<uint8_t>(clock.hour());
    time.minute = static_cast<uint8_t>(clock.minute());
    time.second = static_cast<uint8_t>(clock.second());
    return time;
}

bool ServerClockTime::SetOn(const CTermServer& server, const QDateTime& local) {
    const RAVEL_SERVER_TIME time = Of(local);
    const QByteArray name = TextCodec::EncodeFixed(server.m_strName, kNameField);
    const QByteArray user = TextCodec::EncodeFixed(server.m_strUser, kNameField);
    const QByteArray password = TextCodec::EncodeFixed(server.m_strPassword, kNameField);
    QByteArray address = TextCodec::EncodeFixed(server.m_strAddress, kNameField);
    int port = server.m_wPort;
    if (server.m_bDomain) {
        char resolved[RAVEL_ADDRESS_SIZE] = {};
        int resolvedPort = 0;
        // Only an answer of 0 replaces address and port together; otherwise the call below goes on
        // with the registered ones.
        if (RAVEL_ClientResolveDomain(address.constData(), port, name.constData(), resolved, &resolvedPort) == 0) {
            // Copies up to the first zero byte, so the address outlives the local array.
            address = QByteArray(resolved);
            port = resolvedPort;
        }
    }
    return RAVEL_ClientSetServerTime(name.constData(), address.constData(), user.constData(), password.constData(),
                                     &time, static_cast<uint16_t>(port)) != 0;
}
