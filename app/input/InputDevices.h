#pragma once

#include <QString>

#include <mutex>
#include <vector>

class QObject;

// The USB control keyboards and joysticks of the main window: at start
// every device the input-device library lists (at most kMaxDevices) is
// opened with its key callback. The callback runs on the library's thread:
// it reads the device's key map and posts WM_INPUTDEV_KEY with an
// INPUT_KEY_EVENT to the window, nothing else. The library must be closed
// (OSKELTIN_Close) before this object goes.
class CInputDevices {
public:
    static constexpr int kMaxDevices = 10;

    struct DEVICE {
        int handle = 0;
        QString name;
    };

    explicit CInputDevices(QObject& window) : m_window(window) {}

    // The library is open: its devices are listed, opened and registered.
    void Open();
    std::vector<DEVICE> Devices() const;

    // The library's key callback; user is this object.
    static void InputDevCallback(int device, int type, int value, void* user);

private:
    void OnDeviceKey(int device, int type, int value);

    QObject& m_window;
    mutable std::mutex m_mutex; // the table, read by the callback
    std::vector<DEVICE> m_devices;
};
