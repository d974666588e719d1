/*
 * Draws one map item as a skin icon and copies its geometry back into the item on WriteBack.
 * Painting reads the item's binding and the pushed and selected flags afresh each time. The item
 * is held by reference and must outlive the button.
 */
#include "emap_ptz/EMapDevBtn.h"

#include "controls/Skin.h"
#include "emap_ptz/EMapCanvasRules.h"
#include "emap_ptz/VexoEMapDev.h"

#include <QPainter>

namespace {
constexpr qreal kUnboundOpacity = 0.35;
} // namespace

CEMapDevBtn::CEMapDevBtn(CVexoEMapDev& item, QWidget* canvas, const QSize& mapSize, bool draggable,
                         Callback callback)
    : CEMapCanvasButton(canvas, mapSize, draggable, std::move(callback)), m_item(item)
{
    // Fallback size, which stays when the type has no pictures or either one fails to load.
    resize(EMapCanvasRules::kUnloadedIconSize);
    const EMapCanvasRules::ICON_FILES files = EMapCanvasRules::IconFiles(item.m_nType);
    if (!files.normal.isEmpty()) {
        LoadBitmaps(CSkin::File(files.normal), CSkin::File(files.pushed));
        SetRegion(CSkin::File(files.area));
    }
    setToolTip(item.m_strDisplay);
    SetPosition(item.m_nX, item.m_nY);
}

void CEMapDevBtn::LoadBitmaps(const QString& normal, const QString& pushed)
{
    QPixmap normalPicture(normal);
    QPixmap pushedPicture(pushed);
    // The pair is taken over together or not at all, so HasBitmaps need test only the normal
    // picture.
    if (normalPicture.isNull() || pushedPicture.isNull())
        return;
    m_normal = normalPicture;
    m_pushed = pushedPicture;
    resize(m_normal.size());
}

// Only the black pixels of the area picture belong to the icon.
void CEMapDevBtn::SetRegion(const QString& area)
{
    const QImage picture(area);
    if (picture.isNull())
        return;
    QRegion region;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // Collects a run of black pixels into one rectangle of height 1. With black at x 3 to
            // 5, end stops at 6, QRect(3, y, 3, 1) is added and the scan resumes at 7, as pixel 6
            // is already known not to be black.
            int end = x;
            while (end < picture.width() && (picture.pixel(end, y) & 0xFFFFFF) == 0)
                ++end;
            if (end > x)
                region += QRect(x, y, end - x, 1);
            x = end;
        }
    }
    setMask(region);
}

void CEMapDevBtn::SetPushed(bool pushed)
{
    if (m_bPushed == pushed)
        return;
    m_bPushed = pushed;
    update();
}

void CEMapDevBtn::WriteBack()
{
    m_item.m_nX = x();
    m_item.m_nY = y();
    m_item.m_nWidth = width();
    m_item.m_nHeight = height();
}

void CEMapDevBtn::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_item.IsBound())
        painter.setOpacity(kUnboundOpacity);
    painter.drawPixmap(0, 0, m_bPushed && !m_pushed.isNull() ? m_pushed : m_normal);
    painter.setOpacity(1.0);
    painter.setPen(IsSelected() ? QColor(255, 0, 0) : QColor(0, 0, 255));
    // A one pixel outline reaches one pixel beyond the rectangle's width and height, so it is
    // shrunk to keep the right and bottom edges visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
