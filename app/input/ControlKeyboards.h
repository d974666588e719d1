#pragma once

#include "app/input/ComKeyboardPtz.h"
#include "app/input/InputDevKeyHandler.h"
#include "app/input/InputDevices.h"

class CMessageEvent;
class CSysParam;
class IInputDevTarget;
class QObject;

// The main window's control keyboards: the serial control keyboard opened
// through the PTZ protocol library, the USB keyboards and joysticks of the
// input-device library, and the two messages they post to the window
// (WM_COMKEYBOARD_PTZ, WM_INPUTDEV_KEY). The input-device library must be
// closed before this object goes. GUI thread.
class CControlKeyboards {
public:
    CControlKeyboards(QObject& window, IInputDevTarget& target, CComKeyboardPtz::PARTS ptz);
    ~CControlKeyboards();
    CControlKeyboards(const CControlKeyboards&) = delete;
    CControlKeyboards& operator=(const CControlKeyboards&) = delete;

    // The serial keyboard on the system parameters' port (index 0 = COM1),
    // data bits, stop bits, parity, baud rate and protocol.
    void OpenComKeyboard(const CSysParam& param);
    void CloseComKeyboard();
    // The devices of the input-device library, which is open.
    void OpenInputDevices() { m_devices.Open(); }
    const CInputDevices& InputDevices() const { return m_devices; }

    // True for the two messages of the keyboards; every record is freed.
    bool OnMessage(CMessageEvent& message);

private:
    QObject& m_window;
    CInputDevices m_devices;
    CInputDevKeyHandler m_keys;
    CComKeyboardPtz m_ptz;
    int m_hComKeyboard = 0;
};
