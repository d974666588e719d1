#pragma once

#include <cstdint>
#include <functional>

class CBackVideo;

// What the serial control keyboard asks for (WM_COMKEYBOARD_PTZ, posted by
// the PTZ protocol library): a PTZ code for the camera of a number. The
// code goes to the camera's open channel; unless people screening or patrol
// holds the main screen, the camera's page is shown, its cell selected and
// the code handed to the PTZ panel's repeat. Ignored without a device tree,
// without the PTZ right, for a number no camera has or a closed channel.
// GUI thread.
class CComKeyboardPtz {
public:
    struct PARTS {
        CBackVideo& video;
        // People screening's toolbar button is pressed.
        std::function<bool()> screeningOn;
        // CDlgPTZCtrl::SetRepeatCommand.
        std::function<void(int code, int parameter)> setRepeatCommand;
    };

    explicit CComKeyboardPtz(PARTS parts) : m_parts(std::move(parts)) {}

    // lParam: PTZ code x 256 + parameter.
    void OnComKeyboardPtz(intptr_t cameraNumber, intptr_t codeAndParameter);

private:
    PARTS m_parts;
};
