/*
 * Simulates a library that finds and configures devices on the network. A search turns the site's
 * devices into answer records and posts one callback for each on the library's timer thread, so
 * results arrive after the search call was made. Setting the network and rebooting act at once
 * instead, on the device whose MAC matches. The thread and the extra answers are shared under one
 * mutex; a search needs ProwdleInit first and otherwise returns without a callback.
 */
#include "platform/prowdle/Prowdle.h"

#include "common/TextCodec.h"
#include "platform/prowdle/ProwdleSim.h"
#include "platform/sim/SimDecoder.h"
#include "platform/sim/SimServer.h"
#include "platform/sim/SimSite.h"
#include "platform/sim/SimTimerThread.h"

#include <QCryptographicHash>
#include <QHostAddress>

#include <algorithm>
#include <memory>
#include <mutex>

namespace {

constexpr int kAnswerSpacingMs = 5;

struct Library {
    std::mutex mutex;
    QList<ProwdleAnswer> added;
    std::unique_ptr<CSimTimerThread> thread; // while started
};

Library& Lib() {
    static Library library;
    return library;
}

QString Text(const char* text) {
    return text ? TextCodec::Decode(QByteArray(text)) : QString();
}

// Reads six bytes from mac, so the caller's buffer must hold at least that many; a null pointer
// matches no device.
bool SameMac(const uint8_t* mac, const std::array<uint8_t, 6>& other) {
    return mac && std::equal(other.begin(), other.end(), mac);
}

ProwdleAnswer DecoderAnswer(const CSimDecoder& decoder) {
    const SimDecoderConfig config = decoder.Config();
    ProwdleAnswer answer;
    answer.type = PROWDLE_DEVICE_DECODER;
    answer.name = TextCodec::Encode(config.name);
    answer.address = TextCodec::Encode(config.address);
    answer.mac = config.mac;
    answer.secondPort = config.secondPort;
    answer.port = config.port;
    answer.subnetMask = TextCodec::Encode(config.subnetMask);
    answer.gateway = TextCodec::Encode(config.gateway);
    answer.searchText = TextCodec::Encode(config.searchText);
    answer.dns = TextCodec::Encode(config.dns);
    answer.thirdPort = config.thirdPort;
    answer.channels = config.channels;
    return answer;
}

ProwdleAnswer ServerAnswer(const CSimServer& server) {
    const SimServerConfig& config = server.Config();
    ProwdleAnswer answer;
    answer.type = PROWDLE_DEVICE_SERVER;
    answer.name = TextCodec::Encode(config.name);
    answer.address = TextCodec::Encode(config.address);
    answer.mac = ProwdleSim::ServerMac(answer.name);
    answer.secondPort = 2000;
    answer.port = config.port;
    answer.subnetMask = "255.255.255.0";
    answer.thirdPort = 3000;
    answer.channels = config.channels;
    return answer;
}

// The pointers handed over belong to the answer and are good only during the callback, which must
// copy any text it wants to keep. The masks keep the low 16 bits of two of the ports: 70000 would
// arrive as 4464.
void Deliver(ProwdleResultCallback callback, const ProwdleAnswer& answer) {
    callback(answer.type, answer.name.constData(), answer.address.constData(), answer.mac.data(),
             answer.secondPort & 0xFFFF, answer.port & 0xFFFF, answer.subnetMask.constData(),
             answer.gateway.constData(), answer.searchText.constData(), answer.dns.constData(), answer.thirdPort,
             answer.channels);
}

void Search(int windowMs, ProwdleResultCallback callback, bool searchA) {
    if (!callback)
        return;
    // Collected before the lock is taken, because SiteAnswers locks the same mutex for the added
    // answers and a std::mutex cannot be locked twice by one thread.
    const QList<ProwdleAnswer> answers = ProwdleSim::SiteAnswers(searchA);
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    if (!lib.thread)
        return;
    CSimSite::Instance().Log({QLatin1String(searchA ? "ProwdleSearchA" : "ProwdleSearchB"), {}, -1, {windowMs}, {}});
    // Dividing by one more than the count keeps the last answer inside the window. For three
    // answers, a window of 100 ms gives 25, capped to 5, so they come at 5, 10 and 15 ms; a window
    // of 8 ms gives 2, so at 2, 4 and 6 ms. A negative window gives no spacing.
    const int spacing = answers.isEmpty() ? 0 : qBound(0, windowMs / int(answers.size() + 1), kAnswerSpacingMs);
    for (int i = 0; i < answers.size(); ++i) {
        const ProwdleAnswer answer = answers[i];
        // The answer is captured by value because the list is gone by the time the step runs. The
        // library's address is the key by which ProwdleExit cancels what is still queued.
        lib.thread->Post(&lib, spacing * (i + 1), [callback, answer] { Deliver(callback, answer); });
    }
}

} // namespace

// Derived from the name alone, so the same name gives the same six bytes each time: two fixed ones
// and the first four of the MD5 digest. ProwdleReboot relies on this to recognise a server by the
// MAC that a search reported.
std::array<uint8_t, 6> ProwdleSim::ServerMac(const QByteArray& name) {
    const QByteArray digest = QCryptographicHash::hash(name, QCryptographicHash::Md5);
    return {0x02, 0x51, uint8_t(digest[0]), uint8_t(digest[1]), uint8_t(digest[2]), uint8_t(digest[3])};
}

void ProwdleSim::AddAnswer(const ProwdleAnswer& answer) {
    std::lock_guard lock(Lib().mutex);
    Lib().added.append(answer);
}

void ProwdleSim::ClearAnswers() {
    std::lock_guard lock(Lib().mutex);
    Lib().added.clear();
}

// Search A yields the reachable decoders, then the servers, then the added answers; search B
// yields the servers alone. The lock covers just the added list, so callers must not hold it.
QList<ProwdleAnswer> ProwdleSim::SiteAnswers(bool searchA) {
    CSimSite& site = CSimSite::Instance();
    site.EnsureLoaded();
    QList<ProwdleAnswer> answers;
    if (searchA) {
        for (const auto& decoder : site.Decoders()) {
            if (decoder->Reachable())
                answers.append(DecoderAnswer(*decoder));
        }
    }
    for (const auto& server : site.Servers())
        answers.append(ServerAnswer(*server));
    if (searchA) {
        std::lock_guard lock(Lib().mutex);
        answers.append(Lib().added);
    }
    return answers;
}

int ProwdleInit() {
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    // A repeated call keeps the running thread, and calls are not counted, so a single ProwdleExit
    // stops the library.
    if (!lib.thread)
        lib.thread = std::make_unique<CSimTimerThread>();
    return 1;
}

void ProwdleExit() {
    // Swapped out under the lock but cancelled and joined outside it, so a callback that starts a
    // search can still take the mutex and finds no thread, instead of blocking the exit. Added
    // answers survive until ClearAnswers.
    std::unique_ptr<CSimTimerThread> thread;
    {
        std::lock_guard lock(Lib().mutex);
        thread.swap(Lib().thread);
    }
    if (thread)
        thread->Cancel(&Lib()); // then joined as it is destroyed
}

void ProwdleSearchA(int windowMs, ProwdleResultCallback callback, int) {
    Search(windowMs, callback, true);
}

void ProwdleSearchB(int windowMs, ProwdleResultCallback callback, int) {
    Search(windowMs, callback, false);
}

// Returns 1 once a decoder with this MAC has been given the new settings, and 0 for a null MAC, an
// address that does not parse as IPv4 or a MAC that no decoder has. Servers are not looked at, so
// the MAC of a server gives 0 too.
int ProwdleSetNetwork(const uint8_t* mac, const char* name, const char* address, const char* subnetMask,
                      const char* gateway, const char* searchText, const char* dns, uint16_t secondPort,
                      uint16_t port, uint16_t thirdPort, int) {
    QHostAddress parsed;
    if (!mac || !parsed.setAddress(Text(address)) || parsed.protocol() != QAbstractSocket::IPv4Protocol)
        return 0;
    CSimSite& site = CSimSite::Instance();
    site.EnsureLoaded();
    for (const auto& decoder : site.Decoders()) {
        if (!SameMac(mac, decoder->Config().mac))
            continue;
        // Logged before the settings change, so the entry carries the name the decoder had until
        // now.
        site.Log({QStringLiteral("ProwdleSetNetwork"), decoder->Name(), -1, {secondPort, port, thirdPort},
                  QByteArray(address)});
        decoder->DropLink(); // the box restarts its network
        decoder->SetNetwork(Text(name), Text(address), Text(subnetMask), Text(gateway), Text(searchText), Text(dns),
                            secondPort, port, thirdPort);
        return 1;
    }
    return 0;
}

// Looks through the decoders first and then the servers, and drops the link of the first match;
// its settings stay as they are. Returns 0 when nothing matches, which includes a null MAC.
int ProwdleReboot(const uint8_t* mac, int) {
    CSimSite& site = CSimSite::Instance();
    site.EnsureLoaded();
    for (const auto& decoder : site.Decoders()) {
        if (SameMac(mac, decoder->Config().mac)) {
            site.Log({QStringLiteral("ProwdleReboot"), decoder->Name(), -1, {}, {}});
            decoder->DropLink();
            return 1;
        }
    }
    for (const auto& server : site.Servers()) {
        // The name must be encoded as in ServerAnswer, since the digest is taken over the encoded
        // bytes.
        if (SameMac(mac, ProwdleSim::ServerMac(TextCodec::Encode(server->Name())))) {
            site.Log({QStringLiteral("ProwdleReboot"), server->Name(), -1, {}, {}});
            server->DropLink();
            return 1;
        }
    }
    return 0;
}
