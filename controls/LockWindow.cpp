#include "controls/LockWindow.h"

#include "controls/Skin.h"
#include "controls/SkinBitmap.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

namespace {
enum : uint32_t { kTaskManagerPart = 1, kTaskKeysPart = 2, kTaskbarPart = 4 };

CLockWindow* g_lockWindow = nullptr;
} // namespace

CLockWindow::CLockWindow()
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_background(CSkinBitmap::Load(CSkin::File(QStringLiteral("lock_background.bmp")))) {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->geometry());
    g_lockWindow = this;
}

CLockWindow::~CLockWindow() {
    Grab(false);
    if (g_lockWindow == this)
        g_lockWindow = nullptr;
}

CLockWindow* CLockWindow::Instance() { return g_lockWindow; }

void CLockWindow::Grab(bool grab) {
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

// Grabs while active, so that a window the program shows over the lock (the
// unlock login) still gets its input.
void CLockWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange)
        Grab(isActiveWindow());
    QWidget::changeEvent(event);
}

void CLockWindow::keyPressEvent(QKeyEvent* event) { event->accept(); }

void CLockWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!m_background.isNull())
        painter.drawImage(rect().center() - m_background.rect().center(), m_background);
}

void LockDesktop(uint32_t parts, int lock, int /*hookArgument*/) {
    if (!(parts & (kTaskKeysPart | kTaskbarPart)))
        return;
    if (!lock) {
        delete g_lockWindow;
        return;
    }
    if (g_lockWindow)
        return;
    auto* window = new CLockWindow;
    window->show();
    window->raise();
    window->activateWindow();
}
