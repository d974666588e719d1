/*
 * Draws a tab bar from pictures alone, looked up by tab index when painting. The base class's
 * painting is not called, so tab texts and frames do not appear. Pictures belong to a position and
 * may be set before that tab exists.
 */
#include "controls/ImageTabCtrl.h"

#include "controls/SkinBitmap.h"

#include <QPainter>

CImageTabCtrl::CImageTabCtrl(QWidget* parent) : QTabBar(parent) {
    setDrawBase(false);
    setExpanding(false);
}

void CImageTabCtrl::SetTabImages(int tab, const QString& normal, const QString& selected, const QString& third) {
    if (tab < 0)
        return;
    TabImages& images = m_images[tab];
    const auto replace = [](QPixmap& slot, const QString& file) {
        if (!file.isEmpty())
            slot = QPixmap::fromImage(CSkinBitmap::Load(file));
    };
    replace(images.normal, normal);
    replace(images.selected, selected);
    replace(images.third, third);
    update();
}

void CImageTabCtrl::SetItemSize(const QSize& size) {
    m_itemSize = size;
    setIconSize(iconSize()); // lays the tabs out again

}

QSize CImageTabCtrl::tabSizeHint(int index) const {
    // A default QSize is invalid, so the style's own size applies until the owner sets one.
    return m_itemSize.isValid() ? m_itemSize : QTabBar::tabSizeHint(index);
}

// Keeps the layout from shrinking tabs below the set size when space is short.
QSize CImageTabCtrl::minimumTabSizeHint(int index) const { return tabSizeHint(index); }

void CImageTabCtrl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int i = 0; i < count(); ++i) {
        const auto found = m_images.find(i);
        if (found == m_images.end())
            continue;
        // There is no fallback between the two: a selected tab without a selected picture stays
        // blank.
        const QPixmap& picture = i == currentIndex() ? found->second.selected : found->second.normal;
        if (!picture.isNull())
            painter.drawPixmap(tabRect(i), picture);
    }
}
