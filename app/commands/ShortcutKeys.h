#pragma once

#include <QString>
#include <Qt>

class IPreviewLayoutTarget;
class IShortcutTarget;

// The operator's keyboard shortcuts in the main window: digits select a
// preview cell, F1 to F6 set the layout and, for a user with the PTZ right,
// arrows and letters steer the active cell's camera like the PTZ panel's
// keys. Enter and Escape never end the main window. Every key event of the
// window's thread passes PreTranslate before it is delivered. GUI thread.
class CShortcutKeys {
public:
    struct KEY {
        bool down = true;
        int key = 0; // Qt::Key
        Qt::KeyboardModifiers modifiers;
        bool autoRepeat = false;
    };

    CShortcutKeys(IShortcutTarget& target, IPreviewLayoutTarget& layout);

    // True when the event is eaten; otherwise it is delivered as usual.
    bool PreTranslate(const KEY& key);
    // Cell and layout keys; true when taken.
    bool HandleViewKey(int key, Qt::KeyboardModifiers modifiers);
    // PTZ keys, down or up; true when taken.
    bool HandlePtzKey(int key, Qt::KeyboardModifiers modifiers, bool down);

    // The slider's position for its thumb (CMySliderButton::PosOfFill).
    static int SpeedOf(int width, int thumb, int minimum, int maximum);
    // The PTZ stop code of a key that steers while held; -1 for another key.
    static int StopCode(int key);
    // The number at the head of a text of at most 3 characters, as atoi reads it.
    static int EditNumber(const QString& text);

private:
    int Speed() const;
    bool HandlePtzKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void SendPtz(int code, int parameter);
    void ToggleCruise();
    void OpenCruiseDialog();
    void ToggleAlarmOutput(int output);

    IShortcutTarget& m_target;
    IPreviewLayoutTarget& m_layout;
};
