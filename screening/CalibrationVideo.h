#pragma once

#include <QSize>

#include <functional>

class CVideoChannel;
class ICellView;
class QObject;
class QPainter;
class VideoSurface;

// Moves a camera channel's live video into a calibration window and gives
// it back to the cells that showed it. GUI thread; the draw function runs
// on the camera library's render thread.
class CCalibrationVideo {
public:
    static constexpr int kAttachDelayMs = 50;

    // channel may be null: then nothing is moved.
    CCalibrationVideo(CVideoChannel* channel, VideoSurface& surface);
    ~CCalibrationVideo();
    CCalibrationVideo(const CCalibrationVideo&) = delete;
    CCalibrationVideo& operator=(const CCalibrationVideo&) = delete;

    // Saves the channel's cells, reopens its stream and, 50 ms after each
    // link, runs onLinked while the guard lives.
    void TakeIn(QObject* guard, std::function<void()> onLinked);
    // Draws the stream into the window; withDrawMode also switches drawing
    // on and refreshes. The cell that showed it is erased.
    void Attach(bool withDrawMode);
    // The stream's size (real: the sensor's); empty while not known.
    QSize VideoSize(bool real) const;
    int Stream() const;
    // The drawing over the window's frames (null: none). Returns once no
    // earlier draw function runs any more.
    void SetDraw(std::function<void(QPainter&)> draw);
    // Removes the link-state and draw functions and shows the stream in the
    // saved cells again; detachFirst hides it in the main cell first.
    void GiveBack(bool detachFirst);

private:
    CVideoChannel* m_channel;
    VideoSurface& m_surface;
    ICellView* m_cell = nullptr;
    ICellView* m_assistCell = nullptr;
    bool m_taken = false;
};
