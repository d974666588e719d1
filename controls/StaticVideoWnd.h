#pragma once

#include "platform/surface/VideoSurface.h"

#include <QImage>
#include <QWidget>
#include <mutex>

class IVideoCellView;

// The surface inside a preview cell into which a camera stream draws its
// frames (on the library's thread). While the cell shows no stream it is
// black; the cell's caption is drawn over it in grey. A surface of no cell
// (a calibration window's video area) shows every frame it gets.
class CStaticVideoWnd : public QWidget, public VideoSurface {
    Q_OBJECT
public:
    static constexpr int kCaptionChars = 25;
    static inline const QColor kCaptionColor = QColor(128, 128, 128);

    explicit CStaticVideoWnd(QWidget* parent = nullptr);

    // The owning cell; set by the cell when it initialises. Without one
    // every frame presented is shown.
    void SetCell(IVideoCellView* cell) { m_cell = cell; }

    // The size while shown (frames are drawn at it).
    QSize SurfaceSize() const override;
    void PresentFrame(const QImage& frame) override;

    // A caption longer than 25 characters is cut to 25 and "...".
    static QString ShownCaption(const QString& caption);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    IVideoCellView* m_cell = nullptr;
    mutable std::mutex m_mutex;
    QSize m_size;
    QImage m_frame;
};
