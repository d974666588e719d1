#include "controls/GifImage.h"

#include "controls/Skin.h"

#include <QImageReader>
#include <QPainter>
#include <QPalette>
#include <QApplication>

bool CGifImage::Load(const QString& path) {
    Free();
    if (path.isEmpty())
        return false;
    QImageReader reader(CSkin::ResolvePath(path));
    for (QImage frame = reader.read(); !frame.isNull(); frame = reader.read()) {
        m_frames.push_back(frame);
        m_delays.push_back(reader.nextImageDelay());
        if (!reader.supportsAnimation())
            break;
    }
    if (m_frames.empty())
        return false;
    m_nDelay = DelayOf(0);
    return true;
}

void CGifImage::Free() {
    m_frames.clear();
    m_delays.clear();
    m_nFrame = 0;
    m_nDelay = 0;
}

int CGifImage::DelayOf(int frame) const { return m_delays[frame] > 0 ? m_delays[frame] : kDefaultDelayMs; }

void CGifImage::DrawNextFrame(QPainter* painter, const QRect& rect) {
    if (m_frames.empty())
        return;
    painter->fillRect(rect, QApplication::palette().color(QPalette::Window));
    painter->drawImage(rect, m_frames[m_nFrame]);
    m_nDelay = DelayOf(m_nFrame);
    m_nFrame = (m_nFrame + 1) % FrameCount();
}

QSize CGifImage::Size() const { return m_frames.empty() ? QSize() : m_frames.front().size(); }
