/*
 * Turns mouse input on one pane into a selection and into calls on the owning window, and paints
 * the pane's state. A press selects the pane first and then hands the screen position to the
 * owner, which does the dragging or shows the menu. The highlight depends on two flags, the pane's
 * own m_bHighlighted and the owner's m_bSelected, and is drawn only when both are set.
 */
#include "tvwall/DlgDecorderChild.h"

#include "controls/LangNumbers.h"
#include "common/MessageEvent.h"
#include "controls/StrWnd.h"
#include "tvwall/DlgDecordWnd.h"
#include "tvwall/DlgTVwall.h"
#include "tvwall/TermDecChan.h"
#include "tvwall/WallMessages.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
const QColor kInUseColor(67, 161, 225);
const QColor kIdleColor(180, 180, 180);
const QColor kHighlightColor(255, 120, 120);
constexpr int kStatusInset = 3;
} // namespace

CDlgDecorderChild::CDlgDecorderChild(CDlgDecordWnd& owner, int index)
    : QWidget(&owner), m_nIndex(index), m_owner(owner)
{
    LangNumbers::SetDialogNumber(this, kDialog);
    m_pStatus = new CStrWnd(this);
    LangNumbers::SetControlNumber(m_pStatus, kStatusControl);
    // The status line covers the pane except for a 3-pixel edge, so without this it would take the
    // mouse events meant for the pane.
    m_pStatus->setAttribute(Qt::WA_TransparentForMouseEvents);
    // paintEvent fills the whole rectangle, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CDlgDecorderChild::Select()
{
    // Both flags are tested because a pane can stay highlighted in a window that is no longer the
    // selected one; a click there must select again.
    if (m_bHighlighted && m_owner.m_bSelected)
        return;
    m_bHighlighted = 1;
    // The index is stored before OnActivateWindow so that anything run from there already sees the
    // new pane.
    m_owner.m_nSelectedPane = m_nIndex;
    m_owner.OnActivateWindow();
    PostMessage(CDlgTVwall::MainWindow(), WallMessages::kDecoderPaneSelect, m_pChannel ? m_pChannel->GetPtzFlag() : 0);
}

void CDlgDecorderChild::SetStatusText(const QString& text)
{
    // Text for an unused pane is dropped, not kept for later, so m_bInUse has to be set first.
    if (m_bInUse)
        m_pStatus->SetText(text);
}

QString CDlgDecorderChild::StatusText() const
{
    return m_pStatus->Text();
}

void CDlgDecorderChild::SetHighlighted(bool highlighted)
{
    if (m_bHighlighted == int(highlighted))
        return;
    m_bHighlighted = highlighted;
    update();
}

void CDlgDecorderChild::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_bInUse ? kInUseColor : kIdleColor);
    if (m_bHighlighted && m_owner.m_bSelected) {
        // The one-pixel inset keeps the two-pixel border inside the pane.
        painter.setPen(QPen(kHighlightColor, 2));
        painter.drawRect(rect().adjusted(1, 1, -1, -1));
    }
}

void CDlgDecorderChild::resizeEvent(QResizeEvent*)
{
    m_pStatus->setGeometry(rect().adjusted(kStatusInset, kStatusInset, -kStatusInset, -kStatusInset));
}

void CDlgDecorderChild::mousePressEvent(QMouseEvent* event)
{
    // Selecting first makes the context menu act on the pane under the cursor.
    Select();
    if (event->button() == Qt::LeftButton)
        m_owner.BeginDrag(event->globalPosition().toPoint());
    else if (event->button() == Qt::RightButton)
        m_owner.ShowContextMenu(event->globalPosition().toPoint());
}

void CDlgDecorderChild::mouseMoveEvent(QMouseEvent* event)
{
    m_owner.DragTo(event->globalPosition().toPoint());
}

void CDlgDecorderChild::mouseReleaseEvent(QMouseEvent*)
{
    m_owner.EndDrag();
}

void CDlgDecorderChild::mouseDoubleClickEvent(QMouseEvent*)
{
    Select();
    if (m_bInUse)
        m_owner.ToggleMaximise();
}
