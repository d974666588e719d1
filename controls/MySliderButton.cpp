/*
 * Holds a position and the filled width in pixels that stands for it, and paints that much of the
 * fill picture over the track. Loading pictures, SetRange and SetPos derive the width from the
 * position; a click goes the other way.
 */
#include "controls/MySliderButton.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

bool CMySliderButton::Create(unsigned id, QWidget* parent) {
    CreateChild(id, parent);
    return true;
}

bool CMySliderButton::LoadBitmaps(const QString& track, const QString& fill, const QString& extra, int cx, int cy) {
    const bool loaded = LoadPictures({track, fill, extra}, 2, cx, cy);
    // The track's width may have changed, so the same position needs a new fill.
    m_fill = FillOfPos(m_pos, TrackWidth(), m_minimum, m_maximum);
    return loaded;
}

void CMySliderButton::SetRange(int minimum, int maximum) {
    // Ends given in reverse are swapped, since std::clamp needs the lower bound first.
    m_minimum = std::min(minimum, maximum);
    m_maximum = std::max(minimum, maximum);
    SetPos(m_pos);
}

void CMySliderButton::SetPos(int pos) {
    m_pos = std::clamp(pos, m_minimum, m_maximum);
    m_fill = FillOfPos(m_pos, TrackWidth(), m_minimum, m_maximum);
    update();
}

// Position 4 of 1 to 10 on 200 pixels: 3 * 200 / 9 = 66.7, so 67. PosOfFill turns 67 back into 1 +
// round(3.015) = 4.
int CMySliderButton::FillOfPos(int pos, int width, int minimum, int maximum) {
    if (width <= 0)
        return 0;
    if (maximum <= minimum)
        return width;
    const int clamped = std::clamp(pos, minimum, maximum);
    return static_cast<int>(std::lround(static_cast<double>(clamped - minimum) * width / (maximum - minimum)));
}

int CMySliderButton::PosOfFill(int fill, int width, int minimum, int maximum) {
    if (width <= 0 || maximum <= minimum)
        return minimum;
    const int clamped = std::clamp(fill, 0, width);
    return minimum + static_cast<int>(std::lround(static_cast<double>(clamped) * (maximum - minimum) / width));
}

const QPixmap* CMySliderButton::PictureToDraw() const { return Pictures().At(kTrack); }

void CMySliderButton::paintEvent(QPaintEvent* event) {
    CSkinWidget::paintEvent(event);
    const QPixmap* fill = Pictures().At(kFill);
    // The zero check is needed because drawPixmap takes a source width of 0 as the whole rest of
    // the picture.
    if (!fill || m_fill <= 0)
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, *fill, 0, 0, m_fill, fill->height());
}

void CMySliderButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const int width = TrackWidth();
    // The fill stays exactly where the mouse was: a click at 70 of 200 reads as position 4,
    // although SetPos(4) would fill 67.
    m_fill = std::clamp(event->position().toPoint().x(), 0, width);
    // Without a track the old position is kept; PosOfFill would return the minimum.
    if (width > 0)
        m_pos = PosOfFill(m_fill, width, m_minimum, m_maximum);
    update();
}
