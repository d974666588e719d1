#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QTransform>

// The still scene a visible channel's camera head looks at: a landscape
// CSimPtz::kSceneWidth x kSceneHeight home views large, with a skyline of
// numbered buildings, so that a picture shows where the head points. The
// home view is painted at once; the whole scene on the first view away from
// home.
class CSimPanorama {
public:
    CSimPanorama(QSize frameSize, int channel);

    // The scene through the viewport (home-view units, see CSimPtz), at the
    // frame size.
    QImage View(const QRectF& viewport);
    // Maps home-view pixels (what is drawn over the still scene: the moving
    // things) to frame pixels under the viewport.
    QTransform HomeToFrame(const QRectF& viewport) const;

private:
    void PaintScene(QPainter& painter) const;
    void PaintGrid(QPainter& painter) const;
    QRectF PixelsOf(const QRectF& viewport) const;

    QSize m_frameSize;
    int m_channel;
    QImage m_home;
    QImage m_scene;
};
