#pragma once

#include <QImage>
#include <QString>
#include <vector>

class QPainter;

// An animated GIF drawn frame by frame: each draw shows the current frame
// and moves on to the next (back to the first after the last).
class CGifImage {
public:
    static constexpr int kDefaultDelayMs = 200;

    // False when the file cannot be read as a picture or its frames would
    // take more than a small memory budget; the old one is gone.
    bool Load(const QString& path);
    void Free();
    bool IsLoaded() const { return !m_frames.empty(); }

    // Fills the rectangle with the window colour, draws the current frame
    // stretched over it and moves on; NextDelay then holds the delay of the
    // frame just drawn. Nothing without a picture.
    void DrawNextFrame(QPainter* painter, const QRect& rect);

    // Milliseconds until the next frame: the frame's delay, or 200 when the
    // file gives 0.
    int NextDelay() const { return m_nDelay; }
    int FrameCount() const { return static_cast<int>(m_frames.size()); }
    // The index of the frame drawn next.
    int CurrentFrame() const { return m_nFrame; }
    QSize Size() const;

private:
    int DelayOf(int frame) const;

    std::vector<QImage> m_frames;
    std::vector<int> m_delays;
    int m_nFrame = 0;
    int m_nDelay = 0;
};
