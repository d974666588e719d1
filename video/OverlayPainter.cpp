/*
 * Draws a green region outline and a temperature label onto a frame with QPainter. The region
 * comes first, so the label covers the outline where they meet. Region corners are scaled to the
 * frame, while the label rectangle is used as given; each part restores the painter state it
 * changed.
 */
#include "video/OverlayPainter.h"

#include "common/GlobalHelpers.h"

#include <QPainter>
#include <QPen>

void COverlayPainter::Paint(QPainter& painter, int width, int height, const OverlayState& state) {
    PaintRegion(painter, width, height, state);
    PaintLabel(painter, state);
}

QString COverlayPainter::LabelText(float celsius, int unit) {
    if (unit == 1)
        return QString::asprintf("%.1fF", static_cast<double>(CelsiusToFahrenheit(celsius)));
    return QString::asprintf("%.1fC", static_cast<double>(celsius));
}

// The region scaled from video pixels to the frame, a closed outline one
// pixel wide in pure green.
void COverlayPainter::PaintRegion(QPainter& painter, int width, int height, const OverlayState& state) {
    if (state.regionHidden || !state.regionShown || state.videoWidth == 0 || state.videoHeight == 0)
        return;
    // Multiplying before dividing keeps integer precision: in a frame 640 wide, 480 of 1920 video
    // pixels gives 640 * 480 / 1920 = 160, while 640 / 1920 first would give 0.
    const int left = width * state.regionLeft / state.videoWidth;
    const int right = width * state.regionRight / state.videoWidth;
    const int top = height * state.regionTop / state.videoHeight;
    const int bottom = height * state.regionBottom / state.videoHeight;
    painter.save();
    painter.setPen(QPen(QColor(0, 255, 0), 1, Qt::SolidLine));
    painter.drawLine(left, top, right, top);
    painter.drawLine(right, top, right, bottom);
    painter.drawLine(right, bottom, left, bottom);
    painter.drawLine(left, bottom, left, top);
    painter.restore();
}

void COverlayPainter::PaintLabel(QPainter& painter, const OverlayState& state) {
    // A default QRect has width 0, so a label without a rectangle is skipped.
    if (!state.labelOn || state.label.width() <= 0)
        return;
    painter.save();
    painter.fillRect(state.label, Qt::white);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setPen(Qt::black);
    painter.drawText(state.label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     LabelText(state.temperature, state.unit));
    painter.restore();
}
