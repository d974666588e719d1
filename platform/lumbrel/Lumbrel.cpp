/*
 * Answers stream-camera searches from the simulated site instead of the network. A search gathers
 * the site's URL cameras and the devices added by tests, filters them by address and copies each
 * match into arrays allocated here. A filled list must go back to its matching release function,
 * which frees the arrays and lowers a shared counter of open lists. One mutex guards that counter
 * and the added devices.
 */
#include "platform/lumbrel/Lumbrel.h"

#include "platform/lumbrel/LumbrelSim.h"
#include "platform/sim/SimSite.h"
#include "platform/sim/SimUrlCamera.h"

#include "common/TextCodec.h"

#include <QHostAddress>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

constexpr char kLocalAddress[] = "127.0.0.1";

struct Sim {
    std::mutex mutex;
    QList<LumbrelSim::DEVICE> added;
    int openLists = 0;
};

Sim& State() {
    static Sim sim;
    return sim;
}

template <size_t N> void CopyField(char (&field)[N], const QByteArray& text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.constData(), std::min<size_t>(N, size_t(text.size())));
}

QList<LumbrelSim::DEVICE> Devices() {
    QList<LumbrelSim::DEVICE> devices;
    CSimSite& site = CSimSite::Instance();
    site.EnsureLoaded();
    for (const auto& [name, camera] : site.UrlCameras())
        devices.append({kLocalAddress, TextCodec::Encode(name), {camera->Url()}, {}, {}});
    std::lock_guard lock(State().mutex);
    devices.append(State().added);
    return devices;
}

// A null text matches nothing, not even an empty value.
bool Same(const char* text, const QByteArray& value) { return text && value == text; }

} // namespace

int get_native_ip(LUMBREL_NATIVE_IP_LIST* list) {
    if (!list)
        return 0;
    list->count = 1;
    list->addresses = new LUMBREL_NATIVE_IP[1];
    CopyField(list->addresses[0].address, kLocalAddress);
    std::lock_guard lock(State().mutex);
    ++State().openLists;
    return 1;
}

void get_native_ip_destory(LUMBREL_NATIVE_IP_LIST* list) {
    // The reset below makes a second release of the same list return here, so the counter drops
    // only once.
    if (!list || !list->addresses)
        return;
    delete[] list->addresses;
    *list = {};
    std::lock_guard lock(State().mutex);
    --State().openLists;
}

int discover(const char* localAddress, const char* user, const char* password, const char* deviceAddress, int,
             LUMBREL_DEVICE_LIST* list) {
    if (!list)
        return 0;
    *list = {};
    QList<LumbrelSim::DEVICE> answering;
    // A text that is no address parses to a null one, which is not loopback; the call then still
    // returns 1, with an empty list.
    if (localAddress && QHostAddress(QString::fromLatin1(localAddress)).isLoopback()) {
        for (const LumbrelSim::DEVICE& device : Devices()) {
            if (!deviceAddress || Same(deviceAddress, device.address))
                answering.append(device);
        }
    }
    list->count = uint32_t(answering.size());
    // An array of length 0 still has a non-null pointer, so discover_destory counts an empty list
    // as released too.
    list->devices = new LUMBREL_DEVICE[answering.size()];
    for (int i = 0; i < answering.size(); ++i) {
        const LumbrelSim::DEVICE& device = answering[i];
        LUMBREL_DEVICE& entry = list->devices[i];
        CopyField(entry.address, device.address);
        CopyField(entry.name, device.name);
        const bool loggedIn = device.user.isEmpty() || (Same(user, device.user) && Same(password, device.password));
        entry.needsLogin = loggedIn ? 0 : 1;
        entry.urlCount = loggedIn ? uint32_t(device.urls.size()) : 0;
        entry.urls = new char*[entry.urlCount];
        for (uint32_t u = 0; u < entry.urlCount; ++u) {
            const QByteArray& url = device.urls[int(u)];
            // The extra byte takes the terminator that QByteArray keeps after its data.
            entry.urls[u] = new char[size_t(url.size()) + 1];
            std::memcpy(entry.urls[u], url.constData(), size_t(url.size()) + 1);
        }
    }
    std::lock_guard lock(State().mutex);
    ++State().openLists;
    return 1;
}

void discover_destory(LUMBREL_DEVICE_LIST* list) {
    if (!list || !list->devices)
        return;
    for (uint32_t i = 0; i < list->count; ++i) {
        for (uint32_t u = 0; u < list->devices[i].urlCount; ++u)
            delete[] list->devices[i].urls[u];
        delete[] list->devices[i].urls;
    }
    delete[] list->devices;
    *list = {};
    std::lock_guard lock(State().mutex);
    --State().openLists;
}

void LumbrelSim::AddDevice(const DEVICE& device) {
    std::lock_guard lock(State().mutex);
    State().added.append(device);
}

void LumbrelSim::ClearDevices() {
    std::lock_guard lock(State().mutex);
    State().added.clear();
}

int LumbrelSim::OpenLists() {
    std::lock_guard lock(State().mutex);
    return State().openLists;
}
