#pragma once

#include <QImage>
#include <QWidget>
#include <cstdint>

// The desktop lock: a full-screen window above the others, showing the
// skin's lock picture, that takes the keyboard and the mouse while it is the
// active window.
class CLockWindow : public QWidget {
    Q_OBJECT
public:
    CLockWindow();
    ~CLockWindow() override;

    // The one lock window while the desktop is locked; null otherwise.
    static CLockWindow* Instance();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Grab(bool grab);

    QImage m_background;
    bool m_grabbed = false;
};

// Locks or unlocks the parts of the desktop whose bits are set: 1 the task
// manager policy (nothing on Linux), 2 the task-switching keys and 4 the
// taskbar (both: the full-screen lock window). Interface thread only.
void LockDesktop(uint32_t parts, int lock, int hookArgument);
