#include "platform/sim/FramePainter.h"

#include "platform/sim/SimPanorama.h"
#include "platform/sim/ThermalScene.h"

#include <QFont>
#include <QPainter>

#include <cmath>

namespace {
const QColor kLostColour(0, 0, 170);
const QColor kCoveredColour(14, 14, 14);
const QColor kSkin(224, 172, 130);
} // namespace

CFramePainter::CFramePainter(QSize size, int channel, const CThermalScene* scene, const CThermalScene* twin)
    : m_size(scene ? scene->Size() : size), m_channel(channel), m_scene(scene), m_twin(twin) {
    if (!m_scene)
        m_panorama = std::make_unique<CSimPanorama>(m_size, channel);
}

CFramePainter::~CFramePainter() = default;

QImage CFramePainter::PaintPicture(const Content& content) {
    if (!m_scene && content.fault == SimVideoFault::None) {
        QImage image = m_panorama->View(content.viewport);
        PaintMoving(image, content.sceneMs, m_panorama->HomeToFrame(content.viewport));
        return image;
    }
    QImage image(m_size, QImage::Format_RGB32);
    if (content.fault != SimVideoFault::None)
        image.fill(content.fault == SimVideoFault::Lost ? kLostColour : kCoveredColour);
    else
        m_scene->Render(image, content.sceneMs);
    return image;
}

// Drawn in home-view pixels over the still scene.
void CFramePainter::PaintMoving(QImage& image, int64_t ms, const QTransform& homeToFrame) {
    QPainter painter(&image);
    painter.setTransform(homeToFrame);
    const int w = m_size.width();
    const int h = m_size.height();
    const double phase = ms / 1000.0;
    // a car driving across, a ball bouncing, a blinking lamp
    const int carX = static_cast<int>(std::fmod(phase * w / 5 + m_channel * 37, w + 80)) - 80;
    painter.fillRect(carX, h * 3 / 4, 70, 24, QColor::fromHsv((m_channel * 90 + 200) % 360, 200, 220));
    painter.setBrush(QColor(250, 250, 250));
    painter.setPen(Qt::NoPen);
    const int ballY = h / 2 - static_cast<int>(std::fabs(std::sin(phase * 2.1)) * h / 3);
    painter.drawEllipse(QPoint(w * (2 + m_channel % 5) / 8, ballY), h / 18, h / 18);
    if (static_cast<int64_t>(phase * 2) % 2 == 0) {
        painter.setBrush(QColor(255, 60, 40));
        painter.drawEllipse(QPoint(w - 20, 20), 6, 6);
    }
    if (m_twin)
        PaintPeople(painter, ms);
}

// The twin's people where it sees them, scaled to this picture.
void CFramePainter::PaintPeople(QPainter& painter, int64_t ms) const {
    const double sx = double(m_size.width()) / m_twin->Size().width();
    const double sy = double(m_size.height()) / m_twin->Size().height();
    for (const SimPerson& person : m_twin->PeopleAt(ms)) {
        const QPointF head(person.x * sx, person.y * sy);
        const double rx = person.headRadius * sx;
        const double ry = person.headRadius * sy;
        painter.setBrush(QColor::fromHsv(person.index * 67 % 360, 150, 170));
        painter.drawRect(QRectF(head.x() - rx * 0.8, head.y() + ry * 0.75, rx * 1.6, ry * 3.5));
        painter.setBrush(kSkin);
        painter.drawEllipse(head, rx, ry);
    }
}

QImage CFramePainter::Paint(const Content& content) {
    QImage image = PaintPicture(content);
    {
        QPainter painter(&image);
        QFont font = painter.font();
        font.setPixelSize(std::max(10, m_size.height() / 20));
        painter.setFont(font);
        const int line = font.pixelSize() + 4;
        painter.setPen(Qt::white);
        painter.drawText(8, line, content.serverTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        painter.drawText(8, m_size.height() - 8, content.serverName + QLatin1Char(' ') + content.channelName);
        int y = line * 2;
        for (const QString& title : content.titles) {
            if (title.isEmpty())
                continue;
            painter.drawText(8, y, title);
            y += line;
        }
    }
    if (content.flipped)
        image = image.mirrored(false, true);
    return image;
}
