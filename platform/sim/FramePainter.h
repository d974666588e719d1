#pragma once

#include "platform/sim/SimPtz.h"
#include "platform/sim/SimVideoFaults.h"

#include <QDateTime>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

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

private:
    QImage PaintPicture(const Content& content);
    void PaintMoving(QImage& image, int64_t ms, const QTransform& homeToFrame);
    void PaintPeople(QPainter& painter, int64_t ms) const;

    QSize m_size;
    int m_channel;
    const CThermalScene* m_scene;
    const CThermalScene* m_twin;
    std::unique_ptr<CSimPanorama> m_panorama; // the still part of a visible picture
};
