/*
 * Keeps a picture control in one dialog that is either a child placed over its pane or a window of
 * its own. SetFloating switches between the two by reparenting, and a close or Escape ends in
 * reject, which docks the window. m_rcDocked is only read here, so it must hold the global docked
 * rectangle before docking.
 */
#include "tvwall/DlgDecorderViewWnd.h"

#include "controls/LangWidgets.h"
#include "controls/LangNumbers.h"
#include "controls/StaticVideoWnd.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

namespace {
constexpr unsigned kCaptionText = 750; // "预览"
constexpr int kPictureControl = 1543;
const QSize kDialogSize(352, 288);
} // namespace

CDlgDecorderViewWnd::CDlgDecorderViewWnd(QWidget* pane) : QDialog(pane, Qt::Widget), m_pPane(pane)
{
    LangNumbers::SetDialogNumber(this, kDialog);
    m_pPicture = new CStaticVideoWnd(this);
    LangNumbers::SetControlNumber(m_pPicture, kPictureControl);
    TranslateDialog(kDialog, this);
    const int screenHeight = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->size().height() : 768;
    // Near the lower left corner: a screen 1080 high gives y = 1080 - 288 - 100 = 692.
    m_rcFloating = QRect(QPoint(100, screenHeight - kDialogSize.height() - 100), kDialogSize);
    resize(kDialogSize);
    FitPicture(kInset);
    m_bInitialised = 1;
    UpdateCaption();
}

void CDlgDecorderViewWnd::UpdateCaption()
{
    setWindowTitle(GetLangString(kCaptionText));
}

void CDlgDecorderViewWnd::FitPicture(int inset)
{
    m_pPicture->setGeometry(rect().adjusted(inset, inset, -inset, -inset));
}

void CDlgDecorderViewWnd::resizeEvent(QResizeEvent*)
{
    if (m_bInitialised)
        FitPicture(m_bFloating ? kInset : 0);
}

// Floating: a captioned, sizable, topmost window of its own; docked: a
// child over the pane's picture area, filled by the picture.
void CDlgDecorderViewWnd::SetFloating(bool on)
{
    // Set before the geometry changes, because resizeEvent picks its inset from it.
    m_bFloating = on;
    // Read first, since setParent hides the widget.
    const bool visible = isVisible();
    if (on) {
        setParent(m_pPane, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        setGeometry(m_rcFloating);
        FitPicture(kInset);
        show();
        return;
    }
    // A docked child's geometry is relative to the pane and must not replace the remembered
    // floating one.
    if (windowFlags() & Qt::Window)
        m_rcFloating = geometry();
    setParent(m_pPane, Qt::Widget);
    setGeometry(QRect(m_pPane->mapFromGlobal(m_rcDocked.topLeft()), m_rcDocked.size()));
    FitPicture(0);
    setVisible(visible);
}

void CDlgDecorderViewWnd::closeEvent(QCloseEvent* event)
{
    // Ignored so that Qt does not hide the window.
    event->ignore();
    reject();
}

void CDlgDecorderViewWnd::reject()
{
    if (!m_bFloating)
        return;
    SetFloating(false);
    show();
}
