/*
 * Owns the serial keyboard's handle and routes the two keyboard messages to their handlers.
 * Opening passes the window to the library, whose messages then reach OnMessage.
 */
#include "app/input/ControlKeyboards.h"

#include "alarms/SerialDeviceMap.h"
#include "app/mainwindow/ZandrelMessages.h"
#include "model/SysParam.h"
#include "platform/tindrel/Tindrel.h"

#include <QFile>

CControlKeyboards::CControlKeyboards(QObject& window, IInputDevTarget& target, CComKeyboardPtz::PARTS ptz)
    : m_window(window), m_devices(window), m_keys(target), m_ptz(std::move(ptz)) {}

// Closes the serial keyboard while the members that handle its messages still exist.
CControlKeyboards::~CControlKeyboards() {
    CloseComKeyboard();
}

void CControlKeyboards::OpenComKeyboard(const CSysParam& param) {
    // A non-zero handle means open, so new port settings take effect only after CloseComKeyboard.
    if (m_hComKeyboard)
        return;
    // The parameter counts from 0 and DevicePath from 1: index 0 asks for port 1.
    const QString device = CSerialDeviceMap::DevicePath(param.KEYBOARDCOMPORT + 1);
    if (device.isEmpty())
        return;
    m_hComKeyboard = TINDREL_OpenKeyboard(QFile::encodeName(device).constData(), param.KEYBOARDCOMDATABITS,
                                          param.KEYBOARDCOMSTOPBITS, param.KEYBOARDCOMPARITY, param.KEYBOARDCOMBAUD,
                                          param.KEYBOARDPROTOCOL, &m_window, WM_COMKEYBOARD_PTZ);
}

void CControlKeyboards::CloseComKeyboard() {
    if (m_hComKeyboard)
        TINDREL_CloseKeyboard(m_hComKeyboard);
    // Reset to 0 so that a second close, such as the destructor's, does nothing and the keyboard
    // can be opened again.
    m_hComKeyboard = 0;
}

bool CControlKeyboards::OnMessage(CMessageEvent& message) {
    switch (message.Message()) {
    case WM_COMKEYBOARD_PTZ:
        m_ptz.OnComKeyboardPtz(message.WParam(), message.LParam());
        return true;
    case WM_INPUTDEV_KEY:
        // Takes ownership of the heap record, which is freed when this statement ends. A missing
        // record is skipped, yet the message still counts as handled.
        if (const std::unique_ptr<INPUT_KEY_EVENT> key = message.TakePayload<INPUT_KEY_EVENT>())
            m_keys.OnKey(*key, static_cast<int>(message.LParam()));
        return true;
    default:
        return false;
    }
}
