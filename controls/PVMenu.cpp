/*
 * Builds a snapshot of a QMenu tree as CPVMenu objects. CreateFromMenu walks the source's actions
 * and AppendFrom copies each one, making a child and calling CreateFromMenu again for a sub-menu.
 * Parent and child point at each other through m_parentMenu and m_subMenus, and deletion has to
 * keep both sides in step.
 */
#include "controls/PVMenu.h"

#include "controls/LangNumbers.h"
#include "common/TextCodec.h"
#include "controls/PVMenuStyle.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPalette>
#include <algorithm>

namespace {
constexpr int kTabExtra = 15;
constexpr int kPopupExtra = 6;

// The limit counts encoded bytes, not characters, so the text is encoded, cut and decoded again.
QString CutText(const QString& text) {
    return TextCodec::Decode(TextCodec::CutToBytes(TextCodec::Encode(text), CPVMenu::kTextBytes));
}
// The text as shown: "&&" is an ampersand, a single "&" marks the mnemonic.
QString WithoutMnemonics(const QString& text) {
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The increment steps over the ampersand and the next character is taken as it is: "A &&
        // &B" becomes "A & B". A lone ampersand at the end is dropped.
        if (text[i] == QLatin1Char('&') && ++i >= text.size())
            break;
        shown += text[i];
    }
    return shown;
}
} // namespace

CPVMenu::CPVMenu(QWidget* parent) : QMenu(parent) {
    setStyle(CPVMenuStyle::Instance());
    setFont(QApplication::font("QMenu"));
}

CPVMenu::~CPVMenu() {
    RemoveAll();
    // A child deleted on its own must leave its parent's list, or the parent's RemoveAll would
    // delete it a second time.
    if (m_parentMenu) {
        auto& siblings = m_parentMenu->m_subMenus;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
}

void CPVMenu::CreateFromMenu(const QMenu* source, CPVMenu* parent) {
    m_parentMenu = parent;
    if (parent)
        parent->m_subMenus.push_back(this);
    setTitle(CutText(source->title()));
    for (const QAction* action : source->actions())
        AppendFrom(action);
}

void CPVMenu::AppendFrom(const QAction* source) {
    if (source->isSeparator()) {
        addSeparator();
        return;
    }
    QAction* copy = nullptr;
    if (source->menu()) {
        auto* child = new CPVMenu(this);
        child->CreateFromMenu(source->menu(), this);
        child->setTitle(CutText(source->text()));
        copy = addMenu(child);
    } else {
        copy = addAction(CutText(source->text()));
        if (LangNumbers::CommandNumber(source) != 0)
            LangNumbers::SetCommandNumber(copy, LangNumbers::CommandNumber(source));
        copy->setCheckable(source->isCheckable());
        copy->setChecked(source->isChecked());
    }
    copy->setEnabled(source->isEnabled());
    copy->setVisible(source->isVisible());
}

void CPVMenu::RemoveAll() {
    clear();
    std::vector<CPVMenu*> children;
    // Each child's destructor erases itself from m_subMenus. The swap empties that list first, so
    // the loop below runs over a vector that nobody changes.
    children.swap(m_subMenus);
    for (CPVMenu* child : children)
        delete child;
}

QSize CPVMenu::MeasureItem(const QString& itemText, bool separator) const {
    if (separator)
        return QSize(kIconSize + kPopupExtra, kSeparatorHeight);
    QString text = itemText;
    const bool hasTab = text.contains(QLatin1Char('\t'));
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    // The tab is measured as one space. If the text is 40 wide and has a tab, a popup item takes
    // 16 + 40 + 6 + 15 = 77 and a bar item 40 + 15 = 55.
    const int textWidth = QFontMetrics(font()).horizontalAdvance(WithoutMnemonics(text));
    const int width = (IsBar() ? textWidth : kIconSize + textWidth + kPopupExtra) + (hasTab ? kTabExtra : 0);
    return QSize(width, kItemHeight);
}

QColor CPVMenu::MenuBrushColor() {
    const QColor bar = QApplication::palette().color(QPalette::Button);
    return bar == QColor(Qt::black) ? QApplication::palette().color(QPalette::Window) : bar;
}
