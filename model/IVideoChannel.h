#pragma once

class ISecondTicks;

// The live camera-SDK channel of a camera (CVideoChannel). The tree owns it
// through its camera and reaches it only through these operations.
class IVideoChannel {
public:
    virtual ~IVideoChannel() = default;

    // Opens or closes the stream; quiet keeps the tree icon and link marks.
    virtual void OpenChannel(bool open, bool quiet) = 0;
    virtual void ClearAlarm() = 0;
    virtual void SetLocalRecord(bool set, int reasonBit, bool showIcon) = 0;
    virtual void EnableAudio(bool on) = 0;
    // 1 linked, 2 connecting, 3 closed or failed.
    virtual int LinkState() const = 0;
    // The channel's per-second work for the main window's device walk; null
    // when it has none.
    virtual ISecondTicks* SecondTicks() { return nullptr; }
};
