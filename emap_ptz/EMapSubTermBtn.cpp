/*
 * Shows a sub-map's name as a framed link, whose place and size are stored in the sub-map itself,
 * not in the map showing it. The constructor sizes the link from the name, while painting reads
 * the current name.
 */
#include "emap_ptz/EMapSubTermBtn.h"

#include "emap_ptz/EMapCanvasRules.h"
#include "emap_ptz/VexoEMapTerm.h"

#include <QPainter>

CEMapSubTermBtn::CEMapSubTermBtn(CVexoEMapTerm& subMap, QWidget* canvas, const QSize& mapSize, bool draggable,
                                 Callback callback)
    : CEMapCanvasButton(canvas, mapSize, draggable, std::move(callback)), m_subMap(subMap)
{
    resize(EMapCanvasRules::LinkSize(subMap.m_strName));
    SetPosition(subMap.m_nLinkX, subMap.m_nLinkY);
}

void CEMapSubTermBtn::WriteBack()
{
    m_subMap.m_nLinkX = x();
    m_subMap.m_nLinkY = y();
    m_subMap.m_nLinkWidth = width();
    m_subMap.m_nLinkHeight = height();
}

void CEMapSubTermBtn::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The y given to drawText is the baseline, so the ascent is added to leave 2 pixels above the
    // text.
    painter.drawText(2, 2 + painter.fontMetrics().ascent(), m_subMap.m_strName);
    painter.setPen(IsSelected() ? QColor(255, 0, 0) : QColor(156, 117, 35));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
