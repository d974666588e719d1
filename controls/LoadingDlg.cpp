/*
 * Plays a looping animation in a frameless window. Each timer tick draws one frame into a pixmap,
 * requests a repaint and restarts the timer with that frame's delay; painting just copies the
 * pixmap. If loading fails, the timer never starts and the window keeps its empty size.
 */
#include "controls/LoadingDlg.h"

#include "controls/LangWidgets.h"
#include "controls/LangNumbers.h"
#include "controls/Skin.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

namespace {
// The empty window's size when there is no animation (333 x 97 dialog units).
constexpr QSize kEmptySize(500, 158);
} // namespace

CLoadingDlg::CLoadingDlg(int languageIndex, QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    LangNumbers::SetDialogNumber(this, kDialog);
    TranslateDialog(kDialog, this);
    // Comes after the translation, which sets the caption too and would overwrite this one.
    setWindowTitle(QApplication::applicationDisplayName());
    resize(kEmptySize);
    // Single shot, because delays can differ from frame to frame.
    m_frameTimer.setSingleShot(true);
    connect(&m_frameTimer, &QTimer::timeout, this, &CLoadingDlg::DrawNextFrame);
    const QString animation = languageIndex == 1 ? QStringLiteral("Loading_en.gif") : QStringLiteral("Loading.gif");
    if (m_gif.Load(CSkin::File(animation))) {
        // The size must be set before the first draw, which makes its pixmap as large as the
        // window, and before centring.
        resize(m_gif.Size());
        DrawNextFrame();
    }
    CentreOnScreen();
}

void CLoadingDlg::DrawNextFrame() {
    QPixmap frame(size());
    QPainter painter(&frame);
    m_gif.DrawNextFrame(&painter, frame.rect());
    // Painting has to end before the pixmap is shared with m_frame.
    painter.end();
    m_frame = frame;
    ++m_framesDrawn;
    update();
    m_frameTimer.start(m_gif.NextDelay());
}

void CLoadingDlg::CentreOnScreen() {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void CLoadingDlg::paintEvent(QPaintEvent*) {
    if (m_frame.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_frame);
}

void CLoadingDlg::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    // QDialog would take Escape as reject and Enter as a click on a default button, so these keys
    // are swallowed.
    case Qt::Key_Escape:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
