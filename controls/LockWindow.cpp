/*
 * Covers the whole desktop with one frameless topmost window and takes keyboard and mouse while it
 * is visible and not blocked by a modal window. LockDesktop creates the window on the first lock,
 * reuses it on later ones and deletes it to unlock. Show, hide and block events all lead to
 * UpdateGrab, which works out afresh whether the input should be held.
 */
#include "controls/LockWindow.h"

#include "controls/Skin.h"
#include "controls/SkinBitmap.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

namespace {
enum : uint32_t { kTaskManagerPart = 1, kTaskKeysPart = 2, kTaskbarPart = 4 };

// Set by the constructor and cleared by the destructor, so LockDesktop need not assign it; null
// means not locked.
CLockWindow* g_lockWindow = nullptr;
} // namespace

CLockWindow::CLockWindow()
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_background(CSkinBitmap::Load(CSkin::File(QStringLiteral("lock_background.bmp")))) {
    g_lockWindow = this;
}

CLockWindow::~CLockWindow() {
    Grab(false);
    if (g_lockWindow == this)
        g_lockWindow = nullptr;
}

CLockWindow* CLockWindow::Instance() { return g_lockWindow; }

void CLockWindow::Lock() {
    CoverScreens();
    show();
    raise();
    activateWindow();
}

// Joins the screen rectangles: two 1920 x 1080 screens side by side give 3840 x 1080. The result
// is fixed until the next Lock.
void CLockWindow::CoverScreens() {
    QRect desktop;
    for (const QScreen* screen : QGuiApplication::screens())
        desktop |= screen->geometry();
    setGeometry(desktop);
}

void CLockWindow::Grab(bool grab) {
    // Several events can ask for the same state in a row; only a change reaches the grab and
    // release calls.
    if (grab == m_grabbed)
        return;
    m_grabbed = grab;
    if (grab) {
        grabKeyboard();
        grabMouse();
    } else {
        releaseKeyboard();
        releaseMouse();
    }
}

// A modal window of the program over the lock gets the input while it is open.
bool CLockWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowBlocked || event->type() == QEvent::WindowUnblocked) {
        // Has to be updated before UpdateGrab, which reads it.
        m_blocked = event->type() == QEvent::WindowBlocked;
        UpdateGrab();
    }
    return QWidget::event(event);
}

void CLockWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    UpdateGrab();
}

void CLockWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    UpdateGrab();
}

// Refuses close requests; unlocking works regardless because it deletes the window.
void CLockWindow::closeEvent(QCloseEvent* event) { event->ignore(); }

void CLockWindow::keyPressEvent(QKeyEvent* event) { event->accept(); }

void CLockWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!m_background.isNull())
        painter.drawImage(rect().center() - m_background.rect().center(), m_background);
}

void LockDesktop(uint32_t parts, int lock, int /*hookArgument*/) {
    // A call with just the task manager bit ends here: 1 & 6 is 0, while 5 & 6 is 4 and goes on.
    if (!(parts & (kTaskKeysPart | kTaskbarPart)))
        return;
    if (!lock) {
        delete g_lockWindow;
        return;
    }
    if (!g_lockWindow)
        new CLockWindow;
    g_lockWindow->Lock();
}
