#pragma once

class IVideoChannel;

// Where an alarm-box controller reports active inputs: the main window, which
// posts WM_ALARMBOX_INPUT (1334; wParam the channel, lParam the input) to
// itself and hands it to the channel while the device tree still holds it.
class IAlarmBoxSink {
public:
    virtual ~IAlarmBoxSink() = default;
    // Called on the polling thread. input: 0-15 for the input's alarm on
    // this camera, -1 when the input links this camera.
    virtual void OnAlarmBoxInput(IVideoChannel* channel, int input) = 0;
};
