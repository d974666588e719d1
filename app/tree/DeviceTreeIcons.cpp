/*
 * Paints the tree's images with QPainter and hands out references to the cached icons, so no image
 * files are needed. Icon picks from a table that is painted once, through Paint and the drawing
 * functions.
 */
#include "app/tree/DeviceTreeIcons.h"

#include <QPainter>
#include <QPixmap>

#include <array>

namespace {

constexpr int kSize = 16;

using Draw = void (*)(QPainter&);

void DrawGroup(QPainter& p) {
    p.setBrush(QColor(232, 190, 80));
    p.drawRect(1, 5, 14, 9);
    p.drawRect(1, 3, 6, 2);
}

// A server box; online and offline carry a large status lamp.
void DrawServer(QPainter& p, const QColor& lamp) {
    p.setBrush(QColor(150, 160, 175));
    p.drawRect(1, 1, 12, 12);
    p.drawLine(3, 5, 10, 5);
    p.drawLine(3, 8, 10, 8);
    if (!lamp.isValid())
        return;
    p.setBrush(lamp);
    p.drawEllipse(8, 8, 7, 7);
}

void DrawCamera(QPainter& p) {
    p.setBrush(QColor(90, 140, 210));
    p.drawRect(1, 5, 10, 7);
    p.drawPolygon(QPolygon({{11, 7}, {15, 5}, {15, 12}, {11, 10}}));
}

// The position is the image index: 2 is the server with the red lamp, 5 the one without a lamp, 6
// the one with the green lamp. A nullptr entry becomes a null icon.
const std::array<Draw, DeviceTreeIcons::kCount> kDrawings = {
    nullptr,
    DrawGroup,
    [](QPainter& p) { DrawServer(p, QColor(200, 40, 40)); },
    DrawCamera,
    nullptr,
    [](QPainter& p) { DrawServer(p, QColor()); },
    [](QPainter& p) { DrawServer(p, QColor(40, 200, 60)); },
};

QIcon Paint(Draw draw) {
    if (!draw)
        return {};
    QPixmap pixmap(kSize, kSize);
    // A new QPixmap has undefined content, so the area around the drawing must be cleared.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(40, 40, 40));
    draw(painter);
    return QIcon(pixmap);
}

} // namespace

const QIcon& DeviceTreeIcons::Icon(int image) {
    // Painted at the first call, not during static initialisation, because a QPixmap needs a
    // running QGuiApplication.
    static const std::array<QIcon, kCount> icons = [] {
        std::array<QIcon, kCount> painted;
        for (int i = 0; i < kCount; ++i)
            painted[i] = Paint(kDrawings[i]);
        return painted;
    }();
    static const QIcon none;
    return image >= 0 && image < kCount ? icons[image] : none;
}
