/*
 * Paints an optional picture behind a tree and keeps the text colour readable against what lies
 * behind it. Changing the picture or the base colour ends in ChooseTextColor, which stores its
 * choice in the palette's Text role, and drawBranches takes the colour of the expand signs from
 * there.
 */
#include "controls/MyTreeCtrl.h"

#include <QApplication>
#include <QPainter>

namespace {
constexpr int kDarkLightness = 128;
} // namespace

CMyTreeCtrl::CMyTreeCtrl(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    ChooseTextColor();
}

void CMyTreeCtrl::ChooseTextColor() {
    QPalette colours = palette();
    // A picture counts as dark whatever it shows. Otherwise the lightness (0 to 255) decides: a
    // grey of 100 gets near-white text, white gets black.
    const bool dark = m_background.IsLoaded() || colours.color(QPalette::Base).lightness() < kDarkLightness;
    colours.setColor(QPalette::Text, dark ? kTextColor : QColor(Qt::black));
    setPalette(colours);
}

bool CMyTreeCtrl::SetBackgroundPicture(const QString& path) {
    // Freed first, so a failed load does not leave the old picture in place.
    m_background.Free();
    const bool loaded = m_background.Load(path);
    // The base colour is filled in only when no picture covers it.
    viewport()->setAutoFillBackground(!loaded);
    ChooseTextColor();
    viewport()->update();
    return loaded;
}

void CMyTreeCtrl::SetBkColor(const QColor& color) {
    QPalette colours = palette();
    // The default comes from the application's palette, because the tree's own may already hold an
    // earlier colour.
    colours.setColor(QPalette::Base, color.isValid() ? color : QApplication::palette(this).color(QPalette::Base));
    setPalette(colours);
    // Runs after setPalette, since it reads the new base colour back from the palette.
    ChooseTextColor();
}

void CMyTreeCtrl::paintEvent(QPaintEvent* event) {
    if (m_background.IsLoaded()) {
        // This painter must be gone before the base class opens its own on the viewport, hence the
        // inner scope.
        QPainter painter(viewport());
        m_background.Draw(&painter, viewport()->rect());
    }
    QTreeWidget::paintEvent(event);
}

// The expand sign of an item with children, at the item's own indentation.
void CMyTreeCtrl::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const {
    if (!model()->hasChildren(index))
        return;
    int level = 0;
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        ++level;
    const int x = rect.left() + indentation() * level;
    // For a level 2 item with an indentation of 20 and a row starting at 0, x is 40 and the sign's
    // box starts at 46. TextDontClip lets a glyph wider than the 5 pixels show in full.
    const QRect sign(x + 6, rect.top() + 6, 5, rect.height() - 11);
    // The tree goes on drawing with this painter, so its pen has to be restored.
    painter->save();
    painter->setPen(palette().color(QPalette::Text));
    painter->drawText(sign, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip,
                      isExpanded(index) ? QStringLiteral("-") : QStringLiteral("+"));
    painter->restore();
}
