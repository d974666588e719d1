#pragma once

#include "platform/sim/SimPtz.h"
#include "platform/sim/SimVideoFaults.h"

#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class CSimPanorama;
class CThermalScene;
class QPainter;

// Draws the moving synthetic pictures of a channel: a coloured scene with
// moving shapes and the people of its thermal twin, seen through the camera
// head's viewport (or the thermal field, which does not move), the channel's
// name, its on-screen titles and the server's clock. A lost channel is blue,
// a covered one dark.
class CFramePainter {
public:
    struct Content {
        QString serverName;
        QString channelName;
        QDateTime serverTime;
        int64_t sceneMs = 0;
        QStringList titles;
        bool flipped = false;
        QRectF viewport = CSimPtz::HomeViewport();
        SimVideoFault fault = SimVideoFault::None;
    };

    // scene: the thermal field of a thermal channel, else null. twin: the
    // field whose people a visible channel shows, else null.
    CFramePainter(QSize size, int channel, const CThermalScene* scene, const CThermalScene* twin = nullptr);
    ~CFramePainter();

    QSize Size() const { return m_size; }
    QImage Paint(const Content& content);

    // The cheapest scaling that keeps a picture recognisable: each pixel
    // takes the nearest pixel of the picture.
    static QImage Scaled(const QImage& picture, QSize size);

private:
    // A caption drawn once into a layer of its own and laid over each frame
    // until its text changes.
    struct Caption {
        QString text;
        QImage layer;
        QPoint offset; // of the layer from the text's baseline origin
    };
    // A frame kept to be drawn over again once no one else holds it: the
    // still picture it was drawn over and where it differs from it.
    struct FrameBuffer {
        QImage frame;
        qint64 stillKey = 0; // 0: not over a still picture
        std::vector<QRect> drawn;
    };
    static constexpr int kFrameBuffers = 3;

    QImage PaintPicture(const Content& content);
    void PaintMoving(QImage& image, int64_t ms, const QTransform& homeToFrame);
    void PaintPeople(QPainter& painter, int64_t ms);
    void DrawCaption(QPainter& painter, size_t line, const QString& text, QPoint baseline);
    const QString& TimeText(const QDateTime& time);
    // A frame buffer that no holder of an earlier frame uses any more, else
    // a new one; and one holding the still picture, restored where it was
    // drawn on when it last held the same picture.
    FrameBuffer FreeBuffer();
    QImage StillInFreeBuffer(const QImage& still);
    void KeepBuffer(const QImage& frame);
    void Drawn(const QRectF& rect, const QTransform& toFrame);

    QSize m_size;
    int m_channel;
    const CThermalScene* m_scene;
    const CThermalScene* m_twin;
    std::unique_ptr<CSimPanorama> m_panorama; // the still part of a visible picture
    QFont m_font;
    std::vector<Caption> m_captions;
    QDate m_timeDate;
    int m_timeSecond = -1;
    QString m_timeText;
    FrameBuffer m_buffers[kFrameBuffers];
    size_t m_nextBuffer = 0;
    FrameBuffer m_painting; // the still picture and the drawn places of the frame being painted
};
