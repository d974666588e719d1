/*
 * Keeps the controls of a group box enabled in step with its title button. SetTitleStyle creates
 * the button; SetCheck, a title click and a change of the box's own enabled state all lead to
 * CheckGroupboxControls, which applies the rule to children and overlapping siblings and then lets
 * nested boxes apply theirs.
 */
#include "controls/CheckableGroupBox.h"

#include "common/TextCodec.h"

#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QRadioButton>
#include <vector>

namespace {
constexpr int kTitleLeft = 5;
// Counted from the box's left edge: a caption 80 pixels wide gives a title at x 5, 105 wide,
// ending at 110.
constexpr int kTitleExtra = 30;
} // namespace

CCheckableGroupBox::CCheckableGroupBox(const QString& title, QWidget* parent) : QGroupBox(title, parent) {}

void CCheckableGroupBox::SetTitleStyle(int style) {
    const QString caption = title();
    const QSize text = QFontMetrics(font()).size(Qt::TextSingleLine, caption);
    if (style == BS_AUTOCHECKBOX || style == BS_AUTORADIOBUTTON) {
        delete m_title;
        if (style == BS_AUTORADIOBUTTON)
            m_title = new QRadioButton(caption, this);
        else
            m_title = new QCheckBox(caption, this);
        // Otherwise a radio title would share an exclusive group with radio buttons that are
        // children of the box, and picking one of them would uncheck it.
        m_title->setAutoExclusive(false);
        m_title->setFont(font());
        m_title->setGeometry(kTitleLeft, 0, kTitleExtra + text.width() - kTitleLeft, text.height());
        m_title->show();
        setFocusProxy(m_title);
        connect(m_title, &QAbstractButton::clicked, this, &CCheckableGroupBox::OnTitleClicked);
    }
    setTitle(QString(TextCodec::Encode(caption).size() + 3, QLatin1Char(' ')));
}

void CCheckableGroupBox::SetCheck(int state) {
    if (!m_title)
        return;
    m_title->setChecked(state != 0);
    CheckGroupboxControls();
}

int CCheckableGroupBox::GetCheck() const { return m_title ? (m_title->isChecked() ? 1 : 0) : -1; }

bool CCheckableGroupBox::IsRadio() const { return qobject_cast<QRadioButton*>(m_title) != nullptr; }

void CCheckableGroupBox::CheckGroupboxControls() {
    // The title is a child of the box, so disabling the box disables it too and the overlapping
    // siblings follow.
    const bool enable = m_title && m_title->isChecked() && m_title->isEnabled();
    std::vector<QPointer<CCheckableGroupBox>> nested;
    const auto apply = [&](QWidget* child) {
        if (child == m_title || child == this || child->isWindow())
            return;
        child->setEnabled(enable);
        if (auto* box = qobject_cast<CCheckableGroupBox*>(child))
            nested.emplace_back(box);
    };
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        apply(child);
    if (QWidget* parent = parentWidget()) {
        const QRect box = geometry();
        for (QWidget* sibling : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const QRect overlap = sibling->geometry().intersected(box);
            // An overlap equal to the box means the sibling encloses it, or is the box itself;
            // neither may be switched from here.
            if (!overlap.isEmpty() && overlap != box)
                apply(sibling);
        }
    }
    // Runs last because the loops above may have enabled controls that a nested, unchecked box
    // must keep disabled. Setting a box's own state again only re-applies its rule.
    for (const QPointer<CCheckableGroupBox>& box : nested)
        if (box)
            box->SetCheck(box->GetCheck());
}

void CCheckableGroupBox::OnTitleClicked() {
    // A radio title is not unchecked by a click, only by another title.
    if (IsRadio())
        m_title->setChecked(true);
    CheckGroupboxControls();
    if (IsRadio() && parentWidget()) {
        for (auto* sibling : parentWidget()->findChildren<CCheckableGroupBox*>(Qt::FindDirectChildrenOnly)) {
            if (sibling != this && sibling->IsRadio()) {
                sibling->m_title->setChecked(false);
                sibling->CheckGroupboxControls();
            }
        }
    }
    emit clicked(m_title->isChecked());
}

void CCheckableGroupBox::changeEvent(QEvent* event) {
    QGroupBox::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && m_title)
        CheckGroupboxControls();
}
