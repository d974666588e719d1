/*
 * Opens the listed input devices, keeps their handles and names in m_devices, and turns the
 * library's key events into window messages. Open registers InputDevCallback with this object as
 * user; the callback hands over to OnDeviceKey, which looks up the device's name, loads its key
 * map and posts the mapped function. m_mutex guards the table, since Open and Devices can run
 * while a callback reads it.
 */
#include "app/input/InputDevices.h"

#include "app/mainwindow/ZandrelMessages.h"
#include "app/input/InputDevKey.h"
#include "app/input/KeyboardMapFile.h"
#include "common/TextCodec.h"
#include "platform/oskeltin/Oskeltin.h"

#include <algorithm>
#include <array>

void CInputDevices::Open() {
    std::array<OSKELTIN_DEVICE, kMaxDevices> records{};
    // Clamped because count indexes the fixed array: a negative result means no devices, and more
    // than 10 are cut to 10.
    const int count = std::clamp(OSKELTIN_ListDevices(records.data(), kMaxDevices), 0, kMaxDevices);
    for (int i = 0; i < count; ++i) {
        const OSKELTIN_DEVICE& record = records[static_cast<size_t>(i)];
        const int handle = OSKELTIN_OpenDevice(&m_window, &record);
        if (handle == 0)
            continue;
        {
            std::lock_guard lock(m_mutex);
            m_devices.push_back({handle, TextCodec::DecodeField(record.name, sizeof(record.name))});
        }
        // Registered after the entry is stored, because OnDeviceKey drops keys of a handle it
        // can't find, and outside the lock, which the callback also takes.
        OSKELTIN_SetKeyCallback(handle, &CInputDevices::InputDevCallback, this);
    }
}

std::vector<CInputDevices::DEVICE> CInputDevices::Devices() const {
    std::lock_guard lock(m_mutex);
    return m_devices;
}

void CInputDevices::InputDevCallback(int device, int type, int value, void* user) {
    if (user)
        static_cast<CInputDevices*>(user)->OnDeviceKey(device, type, value);
}

// The map is read again at every key, so that a changed map applies at once.
void CInputDevices::OnDeviceKey(int device, int type, int value) {
    QString name;
    {
        std::lock_guard lock(m_mutex);
        const auto found = std::find_if(m_devices.begin(), m_devices.end(),
                                        [device](const DEVICE& entry) { return entry.handle == device; });
        if (found == m_devices.end())
            return;
        // Copied so that the lock is not held while the map file is read.
        name = found->name;
    }
    const std::optional<InputDevKey::KEY_PRESS> key = InputDevKey::KeyOfEvent(type, value);
    if (!key)
        return;
    CKeyboardMapFile::MAP map;
    // If Load fails the map stays at -1, so the key is still posted, with no function.
    map.fill(-1);
    CKeyboardMapFile::Load(name, map);
    auto event = std::make_unique<INPUT_KEY_EVENT>();
    event->function = map[static_cast<size_t>(key->key)];
    event->pressed = key->pressed ? 1 : 0;
    PostMessage(&m_window, WM_INPUTDEV_KEY, 0, device, std::move(event));
}
