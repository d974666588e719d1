#pragma once

#include <QImage>
#include <QWidget>
#include <cstdint>

// The desktop lock: a window over every screen, above the others, showing
// the skin's lock picture. While it is shown it holds the keyboard and the
// mouse, except while a modal window of the program (the unlock login) is
// open over it; a close request leaves it shown.
class CLockWindow : public QWidget {
    Q_OBJECT
public:
    CLockWindow();
    ~CLockWindow() override;

    // The one lock window while the desktop is locked; null otherwise.
    static CLockWindow* Instance();

    // Covers the screens as they are now and shows the lock on top.
    void Lock();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CoverScreens();
    void Grab(bool grab);
    void UpdateGrab() { Grab(isVisible() && !m_blocked); }

    QImage m_background;
    bool m_blocked = false;
    bool m_grabbed = false;
};

// Locks or unlocks the parts of the desktop whose bits are set: 1 the task
// manager policy (nothing on Linux), 2 the task-switching keys and 4 the
// taskbar (both: the lock window). Interface thread only.
void LockDesktop(uint32_t parts, int lock, int hookArgument);
