#pragma once

#include <QDateTime>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>

class CThermalScene;

// Draws the moving synthetic pictures of a channel: a coloured scene with
// moving shapes and the people of its thermal twin (or the thermal field),
// the channel's name, its on-screen titles and the server's clock.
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

    // scene: the thermal field of a thermal channel, else null. twin: the
    // field whose people a visible channel shows, else null.
    CFramePainter(QSize size, int channel, const CThermalScene* scene, const CThermalScene* twin = nullptr);

    QSize Size() const { return m_size; }
    QImage Paint(const Content& content);

private:
    void PaintScene(QImage& image, int64_t ms);
    void PaintPeople(QPainter& painter, int64_t ms) const;

    QSize m_size;
    int m_channel;
    const CThermalScene* m_scene;
    const CThermalScene* m_twin;
    QImage m_background; // the still part of a visible picture
};
