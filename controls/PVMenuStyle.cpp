/*
 * Takes over the look and size of items in CPVMenu menus and hands everything else to QProxyStyle.
 * Each override recognises its case by casting the widget, and the item options where it needs
 * them. Sizes come from CPVMenu::MeasureItem, so the offsets used for drawing have to fit the
 * constants there. drawControl paints in layers: background, check box, text, then the sub-menu
 * arrow. The style keeps no state for a menu, which lets one instance serve them all.
 */
#include "controls/PVMenuStyle.h"

#include "controls/PVMenu.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionMenuItem>

namespace {
// A rectangle outline: top and left in one colour, bottom and right in the other.
void Draw3dRect(QPainter* painter, const QRect& rect, const QColor& topLeft, const QColor& bottomRight) {
    // The top and left lines stop one pixel short, so the top right and bottom left corners take
    // the second colour. With a height of 2 the result is one line of each colour, which is how
    // the separator gets its etched look.
    const int x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    painter->fillRect(x, y, w - 1, 1, topLeft);
    painter->fillRect(x, y, 1, h - 1, topLeft);
    painter->fillRect(x + w - 1, y, 1, h, bottomRight);
    painter->fillRect(x, y + h - 1, w, 1, bottomRight);
}

void DrawCheckBox(QPainter* painter, const QRect& box) {
    painter->fillRect(box, Qt::white);
    Draw3dRect(painter, box, Qt::black, Qt::black);
    painter->save();
    // Without antialiasing the short strokes stay solid black. The save and restore keep this hint
    // and the pen from reaching later drawing.
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(QPen(Qt::black, 2));
    const QPoint mark[3] = {box.topLeft() + QPoint(3, 6), box.topLeft() + QPoint(5, 9),
                            box.topLeft() + QPoint(10, 3)};
    painter->drawPolyline(mark, 3);
    painter->restore();
}

void DrawSubMenuArrow(QPainter* painter, const QRect& item) {
    // The triangle points right and its tip lies 4 pixels inside the item's right edge.
    const int x = item.right() - 8, y = item.center().y();
    const QPoint arrow[3] = {QPoint(x, y - 4), QPoint(x + 4, y), QPoint(x, y + 4)};
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(Qt::black);
    painter->drawPolygon(arrow, 3);
    painter->restore();
}

void DrawItemText(QPainter* painter, const QStyleOptionMenuItem& item, bool bar) {
    const QRect r = item.rect;
    const bool enabled = item.state & QStyle::State_Enabled;
    const bool selected = item.state & QStyle::State_Selected;
    // The text starts 9 pixels in for the bar and 4 + 16 + 5 = 25 in a popup, which clears the
    // 21-pixel column.
    QRect area(QPoint(r.left() + (bar ? 4 + 5 : 4 + CPVMenu::kIconSize + 5), r.top() + 1), r.bottomRight());
    if (bar && enabled)
        area.translate(0, -2);
    const qsizetype tab = item.text.indexOf(QLatin1Char('\t'));
    const QString label = tab < 0 ? item.text : item.text.left(tab);
    QString accelerator = tab < 0 ? QString() : item.text.mid(tab + 1);
    // Trailing spaces are dropped first so that each accelerator ends in exactly four, whatever
    // the menu text had.
    while (accelerator.endsWith(QLatin1Char(' ')))
        accelerator.chop(1);
    if (!accelerator.isEmpty())
        accelerator += QStringLiteral("    ");

    painter->save();
    painter->setFont(item.font);
    // Label and accelerator share one rectangle, aligned to opposite sides. Only the label treats
    // "&" as a mnemonic mark.
    const auto draw = [&](const QRect& at, const QColor& colour) {
        painter->setPen(colour);
        painter->drawText(at, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, label);
        if (!accelerator.isEmpty())
            painter->drawText(at, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, accelerator);
    };
    // The embossed look is a white copy one pixel down and right with the grey text over it. In
    // the reverse order the white would cover the grey.
    if (!enabled && !selected) {
        draw(area.translated(1, 1), CPVMenu::kItemColor);
        draw(area, CPVMenu::kDisabledColor);
    } else {
        draw(area, enabled ? CPVMenu::kTextColor : CPVMenu::kItemColor);
    }
    painter->restore();
}
} // namespace

CPVMenuStyle::CPVMenuStyle() = default;

CPVMenuStyle* CPVMenuStyle::Instance() {
    // The application deletes the style as its child, which sets the QPointer to null. A later
    // call then makes a new style instead of returning a dangling pointer. QWidget::setStyle takes
    // no ownership, so the menus never delete it.
    static QPointer<CPVMenuStyle> instance;
    if (!instance) {
        instance = new CPVMenuStyle;
        instance->setParent(qApp);
    }
    return instance;
}

void CPVMenuStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    const auto* menu = qobject_cast<const CPVMenu*>(widget);
    // Menu items of plain QMenu widgets also end here, since the cast to CPVMenu fails for them.
    if (element != CE_MenuItem || !item || !menu) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const QRect r = item->rect;
    const QColor brush = CPVMenu::MenuBrushColor();
    const bool bar = menu->IsBar();
    const bool enabled = item->state & State_Enabled;
    const bool selected = item->state & State_Selected;
    const int column = CPVMenu::kColumnWidth;

    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        painter->fillRect(QRect(r.left(), r.top(), column, r.height() + 1), brush);
        const int lineLeft = r.left() + 26;
        // The line begins 5 pixels after the column and ends 4 before the right edge: an item 120
        // wide gets a line of 120 - 4 - 26 = 90.
        const QRect line(lineLeft, r.top() + 3, r.left() + r.width() - 4 - lineLeft, 2);
        Draw3dRect(painter, line, CPVMenu::kDisabledColor, CPVMenu::kItemColor);
        return;
    }
    if (selected) {
        if (!enabled)
            return;
        if (bar) {
            painter->fillRect(r, CPVMenu::kItemColor);
            if (r.height() < CPVMenu::kItemHeight) {
                painter->fillRect(r, CPVMenu::kSelectionColor);
                Draw3dRect(painter, r, CPVMenu::kTextColor, CPVMenu::kTextColor);
            }
        } else {
            // One pixel of the column colour stays visible to the left of the framed selection.
            painter->fillRect(QRect(r.left(), r.top(), 1, r.height()), brush);
            const QRect rest(QPoint(r.left() + 1, r.top()), r.bottomRight());
            painter->fillRect(rest, CPVMenu::kSelectionColor);
            Draw3dRect(painter, rest, CPVMenu::kTextColor, CPVMenu::kTextColor);
        }
    } else if (bar && item->menuItemType == QStyleOptionMenuItem::SubMenu) {
        // A pop-up title in the bar is filled with the bar colour over its whole width and gets no
        // column.
        painter->fillRect(r, brush);
    } else {
        painter->fillRect(QRect(r.left(), r.top(), column, r.height()), brush);
        // The white part starts where the column ends and reaches one pixel past the item to the
        // right and below.
        painter->fillRect(QRect(r.left() + column, r.top(), r.width() - column + 1, r.height() + 1),
                          CPVMenu::kItemColor);
    }
    // The 13-pixel box covers x 4 to 16 and so stays inside the 21-pixel column; in a 22-high item
    // it covers y 5 to 17.
    if (item->checked)
        DrawCheckBox(painter, QRect(r.left() + 4, r.top() + 5, 13, 13));
    if (!item->text.isEmpty())
        DrawItemText(painter, *item, bar);
    if (!bar && item->menuItemType == QStyleOptionMenuItem::SubMenu)
        DrawSubMenuArrow(painter, r);
}

void CPVMenuStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const {
    if (qobject_cast<const CPVMenu*>(widget)) {
        if (element == PE_PanelMenu) {
            painter->fillRect(option->rect, CPVMenu::kItemColor);
            return;
        }
        // This outline is one pixel thick and fills the panel width that pixelMetric reports.
        if (element == PE_FrameMenu) {
            Draw3dRect(painter, option->rect, CPVMenu::kDisabledColor, CPVMenu::kDisabledColor);
            return;
        }
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

QSize CPVMenuStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                     const QWidget* widget) const {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    const auto* menu = qobject_cast<const CPVMenu*>(widget);
    // The size Qt proposes is ignored for these items; the menu measures the text itself.
    if (type == CT_MenuItem && item && menu)
        return menu->MeasureItem(item->text, item->menuItemType == QStyleOptionMenuItem::Separator);
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

int CPVMenuStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    if (qobject_cast<const CPVMenu*>(widget)) {
        switch (metric) {
        // One pixel leaves room for the frame from drawPrimitive. With the margins at 0 the items
        // touch that frame, so the left column runs unbroken from top to bottom.
        case PM_MenuPanelWidth:
            return 1;
        case PM_MenuHMargin:
        case PM_MenuVMargin:
        case PM_MenuTearoffHeight:
            return 0;
        default:
            break;
        }
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}
