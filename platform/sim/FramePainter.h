#pragma once

#include <QDateTime>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>

class CThermalScene;

// Draws the moving synthetic pictures of a channel: a coloured scene with
// moving shapes (or the thermal field), the channel's name, its on-screen
// titles and the server's clock.
class CFramePainter {
public:
    struct Content {
        QString serverName;
        QString channelName;
        QDateTime serverTime;
        int64_t sceneMs = 0;
        QStringList titles;
        bool flipped = false;
    };

    // scene: the thermal field of a thermal channel, else null.
    CFramePainter(QSize size, int channel, const CThermalScene* scene);

    QSize Size() const { return m_size; }
    QImage Paint(const Content& content);

private:
    void PaintScene(QImage& image, int64_t ms);

    QSize m_size;
    int m_channel;
    const CThermalScene* m_scene;
    QImage m_background; // the still part of a visible picture
};
