/*
 * Keeps the simulated input-device library as one shared record of open devices plus a worker
 * thread, whose existence is what marks the library as open. A raised key is queued with the
 * device's handle, and the worker looks that handle up again before it runs the callback. The
 * library must be open before a device can be, and a callback is attached to the handle that
 * opening returned.
 */
#include "platform/oskeltin/Oskeltin.h"
#include "platform/oskeltin/OskeltinSim.h"

#include "common/TextCodec.h"
#include "common/WorkerThread.h"
#include "platform/sim/SimSite.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

namespace {

constexpr uint32_t kKeyEvent = 1;

struct KEY_EVENT {
    int type = 0;
    int value = 0;
};

struct Device {
    QString name;
    OSKELTIN_KEY_CALLBACK callback = nullptr;
    void* user = nullptr;
};

// The mutex guards the other fields. Handles start at 1, which leaves 0 free to mean failure, and
// closing does not reset the counter, so a handle kept from an earlier session does not match a
// device opened later.
struct Library {
    std::mutex mutex;
    std::map<int, Device> devices;
    int nextHandle = 1;
    std::unique_ptr<CWorkerThread> thread;
};

Library& Lib() {
    static Library library;
    return library;
}

// On the library's thread: the callback is copied under the lock and called
// without it.
void Deliver(CMessageEvent& message) {
    // The key is owned here before any check, so it is freed on the early return as well.
    const std::unique_ptr<KEY_EVENT> key = message.TakePayload<KEY_EVENT>();
    Device device;
    {
        std::lock_guard lock(Lib().mutex);
        const auto found = Lib().devices.find(static_cast<int>(message.WParam()));
        if (!key || found == Lib().devices.end())
            return;
        device = found->second;
    }
    if (device.callback)
        device.callback(static_cast<int>(message.WParam()), key->type, key->value, device.user);
}

} // namespace

int OSKELTIN_Open() {
    CSimSite::Instance().CallLog().Append("OSKELTIN_Open");
    std::lock_guard lock(Lib().mutex);
    // Opening again keeps the running thread and the open devices. Opens are not counted, so one
    // OSKELTIN_Close ends them all.
    if (!Lib().thread)
        Lib().thread = std::make_unique<CWorkerThread>(Deliver);
    return 0;
}

int OSKELTIN_ListDevices(OSKELTIN_DEVICE* devices, int capacity) {
    CSimSite::Instance().CallLog().Append("OSKELTIN_ListDevices");
    if (!OSKELTIN_IsOpen())
        return 0;
    const QStringList names = CSimSite::Instance().InputDevices();
    // With three devices and a capacity of 2, two records are written and 3 is returned. A null
    // array or a negative capacity writes nothing, so a caller can ask for the count first.
    const int filled = devices ? std::clamp(capacity, 0, static_cast<int>(names.size())) : 0;
    for (int i = 0; i < filled; ++i)
        TextCodec::EncodeFixed(names[i], devices[i].name, sizeof(devices[i].name));
    return static_cast<int>(names.size());
}

int OSKELTIN_OpenDevice(void*, const OSKELTIN_DEVICE* device) {
    CSimSite::Instance().CallLog().Append("OSKELTIN_OpenDevice");
    if (!device)
        return 0;
    const QString name = TextCodec::DecodeField(device->name, sizeof(device->name));
    if (!CSimSite::Instance().InputDevices().contains(name))
        return 0;
    // The open check and the insertion share one lock, so a concurrent close cannot come between
    // them and leave a device in a closed library.
    std::lock_guard lock(Lib().mutex);
    if (!Lib().thread)
        return 0;
    const int handle = Lib().nextHandle++;
    Lib().devices[handle] = Device{name, nullptr, nullptr};
    return handle;
}

int OSKELTIN_SetKeyCallback(int device, OSKELTIN_KEY_CALLBACK callback, void* user) {
    std::lock_guard lock(Lib().mutex);
    const auto found = Lib().devices.find(device);
    if (found == Lib().devices.end())
        return 0;
    found->second.callback = callback;
    found->second.user = user;
    return 1;
}

void OSKELTIN_Close() {
    CSimSite::Instance().CallLog().Append("OSKELTIN_Close");
    // The thread is moved out under the lock but ended outside it: Deliver takes the same mutex,
    // so waiting for it with the lock held could deadlock.
    std::unique_ptr<CWorkerThread> thread;
    {
        std::lock_guard lock(Lib().mutex);
        Lib().devices.clear();
        thread = std::move(Lib().thread);
    }
    // Ends after the callback in flight; what is still queued finds no device.
    thread.reset();
}

bool OSKELTIN_IsOpen() {
    std::lock_guard lock(Lib().mutex);
    return Lib().thread != nullptr;
}

bool OskeltinSim::RaiseKey(const QString& name, int type, int value) {
    std::lock_guard lock(Lib().mutex);
    // The map is ordered by handle, so when a name was opened more than once, the lowest handle
    // with a callback gets the key.
    const auto found = std::find_if(Lib().devices.begin(), Lib().devices.end(), [&name](const auto& entry) {
        return entry.second.name == name && entry.second.callback;
    });
    if (found == Lib().devices.end() || !Lib().thread)
        return false;
    // Posted with the lock still held, so OSKELTIN_Close cannot take the thread away between the
    // check and this call.
    return Lib().thread->Post(kKeyEvent, found->first, 0, std::make_unique<KEY_EVENT>(KEY_EVENT{type, value}));
}
