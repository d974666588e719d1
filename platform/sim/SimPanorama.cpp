/*
 * Paints a fixed landscape once and cuts or scales the picture for a camera position out of it.
 * Viewports come in home-view units and PixelsOf turns them into scene pixels, the coordinates
 * PaintScene draws in. The home picture and the whole scene come from the same painting code, so
 * they agree where they overlap. View fills the cached scene on demand, so concurrent calls on one
 * object need a lock outside it.
 */
#include "platform/sim/SimPanorama.h"

#include "platform/sim/SimPtz.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace {
constexpr int kBuildings = 12;
constexpr int kGridPerView = 4; // grid cells per home view, each way
} // namespace

CSimPanorama::CSimPanorama(QSize frameSize, int channel) : m_frameSize(frameSize), m_channel(channel) {
    m_home = QImage(m_frameSize, QImage::Format_RGB32);
    QPainter painter(&m_home);
    const QRectF home = PixelsOf(CSimPtz::HomeViewport());
    // Shifts the scene so that the home view's corner falls on pixel (0, 0); the image clips the
    // rest. At 640x360 the home view starts at scene pixel (640, 180).
    painter.translate(-home.topLeft());
    PaintScene(painter);
}

QRectF CSimPanorama::PixelsOf(const QRectF& viewport) const {
    return QRectF(viewport.x() * m_frameSize.width(), viewport.y() * m_frameSize.height(),
                  viewport.width() * m_frameSize.width(), viewport.height() * m_frameSize.height());
}

QImage CSimPanorama::View(const QRectF& viewport) {
    if (viewport == CSimPtz::HomeViewport())
        return m_home;
    if (m_scene.isNull()) {
        m_scene = QImage(qRound(CSimPtz::kSceneWidth * m_frameSize.width()),
                         qRound(CSimPtz::kSceneHeight * m_frameSize.height()), QImage::Format_RGB32);
        // This painter ends with the block, so the scene is finished before it is read below.
        QPainter painter(&m_scene);
        PaintScene(painter);
    }
    const QRectF source = PixelsOf(viewport);
    // At zoom 1 the view is as large as the frame, so its pixels are copied unscaled.
    if (source.size() == QSizeF(m_frameSize))
        return m_scene.copy(source.toRect());
    QImage view(m_frameSize, QImage::Format_RGB32);
    QPainter painter(&view);
    painter.drawImage(QRectF(view.rect()), m_scene, source);
    return view;
}

// Moves first, then scales; one factor serves both axes because a viewport spans the same fraction
// of a view each way. At 640x360, zoom 2 and centred, the view starts at (800, 270): home pixel
// (320, 180) moves to (160, 90) and doubles back to (320, 180).
QTransform CSimPanorama::HomeToFrame(const QRectF& viewport) const {
    const QRectF home = PixelsOf(CSimPtz::HomeViewport());
    const QRectF view = PixelsOf(viewport);
    const double scale = m_frameSize.width() / view.width();
    return QTransform::fromTranslate(home.x() - view.x(), home.y() - view.y()) *
           QTransform::fromScale(scale, scale);
}

// Sky, a horizon at 0.6 of the home view's height, ground with lines
// running to the viewer, light changing from left to right, a grid of
// labelled squares (columns A-L, rows 1-8) and the skyline along the horizon.
void CSimPanorama::PaintScene(QPainter& painter) const {
    const double w = m_frameSize.width();
    const double h = m_frameSize.height();
    const double width = CSimPtz::kSceneWidth * w;
    const double height = CSimPtz::kSceneHeight * h;
    const double horizon = PixelsOf(CSimPtz::HomeViewport()).y() + h * 0.6;
    // Gives neighbouring channels different colours: channel 0 has hue 0, channel 1 hue 47,
    // channel 8 hue 16.
    const int hue = (m_channel * 47) % 360;
    QLinearGradient sky(0, 0, 0, horizon);
    sky.setColorAt(0, QColor::fromHsv(hue, 60, 250));
    sky.setColorAt(1, QColor::fromHsv(hue, 140, 150));
    painter.fillRect(QRectF(0, 0, width, horizon), sky);
    QLinearGradient dusk(0, 0, width, 0); // morning light on the left, evening on the right
    dusk.setColorAt(0, QColor(255, 240, 120, 150));
    dusk.setColorAt(0.5, QColor(255, 255, 255, 0));
    dusk.setColorAt(1, QColor(120, 40, 160, 150));
    painter.fillRect(QRectF(0, 0, width, height), dusk);
    QLinearGradient ground(0, horizon, 0, height);
    ground.setColorAt(0, QColor::fromHsv((hue + 40) % 360, 160, 110));
    ground.setColorAt(1, QColor::fromHsv((hue + 40) % 360, 160, 40));
    painter.fillRect(QRectF(0, horizon, width, height - horizon), ground);
    painter.setPen(QColor(255, 255, 255, 40));
    // The lines fan out from the middle: 32 pixels apart at the horizon, 96 at the bottom edge.
    for (double x = 0; x < width; x += 32)
        painter.drawLine(QPointF(x, horizon), QPointF(width / 2 + (x - width / 2) * 3, height));

    PaintGrid(painter);

    QFont font = painter.font();
    // Set after PaintGrid, which leaves its own smaller font in the painter.
    font.setPixelSize(std::max(10, int(h / 6)));
    font.setBold(true);
    painter.setFont(font);
    // The step is a quarter of a frame width, so the home view shows buildings 5 to 8.
    const double step = width / kBuildings;
    for (int i = 0; i < kBuildings; ++i) {
        // The remainder runs from 0 to 4, giving heights of 0.25 to 0.45 of the frame, or 90 to
        // 162 pixels at 360.
        const double tall = h * (0.25 + 0.2 * ((i * 7 + m_channel) % 5) / 4.0);
        const QRectF building(i * step + step * 0.15, horizon - tall, step * 0.7, tall);
        painter.fillRect(building, QColor::fromHsv((hue + i * 29) % 360, 120, 200));
        painter.setPen(Qt::black);
        painter.drawText(building, Qt::AlignCenter, QString::number(i + 1));
    }
}

void CSimPanorama::PaintGrid(QPainter& painter) const {
    const double cellWidth = double(m_frameSize.width()) / kGridPerView;
    const double cellHeight = double(m_frameSize.height()) / kGridPerView;
    // Gives 12 columns and 8 rows, of which the home view shows E3 to H6. The labels stay letters
    // up to 26 columns.
    const int columns = qRound(CSimPtz::kSceneWidth * kGridPerView);
    const int rows = qRound(CSimPtz::kSceneHeight * kGridPerView);
    QFont font = painter.font();
    font.setPixelSize(std::max(8, m_frameSize.height() / 16));
    painter.setFont(font);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const QRectF cell(column * cellWidth, row * cellHeight, cellWidth, cellHeight);
            painter.setPen(QColor(255, 255, 255, 60));
            painter.drawRect(cell);
            painter.setPen(QColor(255, 255, 255, 140));
            painter.drawText(cell, Qt::AlignCenter, QChar(u'A' + column) + QString::number(row + 1));
        }
    }
}
