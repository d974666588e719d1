/*
 * Paints the frames of a simulated camera: a fault colour, a thermal scene or a still panorama
 * with moving shapes, with captions on top. Paint is the entry point; PaintPicture chooses the
 * picture, and KeepBuffer stores the result for reuse. To avoid copying the whole still for each
 * frame, m_painting gathers the rectangles drawn over it, and a later frame in the same buffer
 * restores just those. Anything painted over the still must therefore be recorded, or it would
 * leave a trail. A painter keeps state between calls without a lock, so one thread at a time may
 * use it.
 */
#include "platform/sim/FramePainter.h"

#include "platform/sim/SimPanorama.h"
#include "platform/sim/ThermalScene.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>
#include <cstring>
#include <utility>

namespace {
const QColor kLostColour(0, 0, 170);
const QColor kCoveredColour(14, 14, 14);
const QColor kSkin(224, 172, 130);
} // namespace

CFramePainter::CFramePainter(QSize size, int channel, const CThermalScene* scene, const CThermalScene* twin)
    : m_size(scene ? scene->Size() : size), m_channel(channel), m_scene(scene), m_twin(twin) {
    if (!m_scene)
        m_panorama = std::make_unique<CSimPanorama>(m_size, channel);
    // A twentieth of the height, but at least 10 pixels: 480 lines give 24, while 144 lines would
    // give 7 and get 10.
    m_font.setPixelSize(std::max(10, m_size.height() / 20));
}

// Defined here because destroying the unique_ptr needs CSimPanorama to be a complete type.
CFramePainter::~CFramePainter() = default;

QImage CFramePainter::PaintPicture(const Content& content) {
    if (!m_scene && content.fault == SimVideoFault::None) {
        QImage image = StillInFreeBuffer(m_panorama->View(content.viewport));
        PaintMoving(image, content.sceneMs, m_panorama->HomeToFrame(content.viewport));
        return image;
    }
    // Neither of these pictures uses the still, so stillKey stays 0 and the next panorama frame in
    // this buffer copies the still whole.
    QImage image = FreeBuffer().frame;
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
    const QRect car(carX, h * 3 / 4, 70, 24);
    painter.fillRect(car, QColor::fromHsv((m_channel * 90 + 200) % 360, 200, 220));
    Drawn(car, homeToFrame);
    painter.setBrush(QColor(250, 250, 250));
    painter.setPen(Qt::NoPen);
    // The absolute sine makes the ball bounce off the middle line: at height 480 its centre moves
    // between 240 and 80.
    const int ballY = h / 2 - static_cast<int>(std::fabs(std::sin(phase * 2.1)) * h / 3);
    const QPoint ball(w * (2 + m_channel % 5) / 8, ballY);
    painter.drawEllipse(ball, h / 18, h / 18);
    Drawn(QRect(ball - QPoint(h / 18, h / 18), QSize(h / 9, h / 9)), homeToFrame);
    // Lit in the first half of each second: 0.3 s gives 0 and is on, 0.7 s gives 1 and is off.
    if (static_cast<int64_t>(phase * 2) % 2 == 0) {
        painter.setBrush(QColor(255, 60, 40));
        painter.drawEllipse(QPoint(w - 20, 20), 6, 6);
        Drawn(QRect(w - 26, 14, 12, 12), homeToFrame);
    }
    if (m_twin)
        PaintPeople(painter, ms);
}

// The twin's people where it sees them, scaled to this picture.
void CFramePainter::PaintPeople(QPainter& painter, int64_t ms) {
    // The two pictures may differ in size: with 640 pixels here and 160 in the twin, a head at x
    // 40 is drawn at x 160.
    const double sx = double(m_size.width()) / m_twin->Size().width();
    const double sy = double(m_size.height()) / m_twin->Size().height();
    for (const SimPerson& person : m_twin->PeopleAt(ms)) {
        const QPointF head(person.x * sx, person.y * sy);
        const double rx = person.headRadius * sx;
        const double ry = person.headRadius * sy;
        // The colour follows from the person's index, so it stays the same from frame to frame.
        painter.setBrush(QColor::fromHsv(person.index * 67 % 360, 150, 170));
        const QRectF body(head.x() - rx * 0.8, head.y() + ry * 0.75, rx * 1.6, ry * 3.5);
        painter.drawRect(body);
        // The head comes after the body because the body's top edge lies inside it.
        painter.setBrush(kSkin);
        painter.drawEllipse(head, rx, ry);
        Drawn(body.united(QRectF(head.x() - rx, head.y() - ry, rx * 2, ry * 2)), painter.transform());
    }
}

QImage CFramePainter::Paint(const Content& content) {
    m_painting.stillKey = 0;
    m_painting.drawn.clear();
    QImage image = PaintPicture(content);
    {
        // The painter's scope ends before the image is mirrored and shared, since a QImage must
        // not be copied while it is being painted on.
        QPainter painter(&image);
        const int line = m_font.pixelSize() + 4;
        DrawCaption(painter, 0, TimeText(content.serverTime), QPoint(8, line));
        DrawCaption(painter, 1, content.serverName + QLatin1Char(' ') + content.channelName,
                    QPoint(8, m_size.height() - 8));
        int y = line * 2;
        size_t next = 2;
        for (const QString& title : content.titles) {
            // Empty titles take neither a row nor a cache slot. With a 24-pixel font the rows are
            // 28 apart, so the first title that has text sits at 56 and the second at 84.
            if (title.isEmpty())
                continue;
            DrawCaption(painter, next++, title, QPoint(8, y));
            y += line;
        }
    }
    if (content.flipped) {
        image = image.mirrored(false, true);
        // The recorded rectangles no longer match the mirrored pixels, so this buffer must get the
        // whole still next time.
        m_painting.stillKey = 0;
    }
    KeepBuffer(image);
    return image;
}

// Each line keeps its rendered text as a layer and renders it again when the text changes; other
// frames just blend the layer in.
void CFramePainter::DrawCaption(QPainter& painter, size_t line, const QString& text, QPoint baseline) {
    if (m_captions.size() <= line)
        m_captions.resize(line + 1);
    Caption& caption = m_captions[line];
    if (caption.layer.isNull() || caption.text != text) {
        // A pixel around the text's box for the edges of its antialiasing.
        const QRect box = QFontMetrics(m_font).boundingRect(text).adjusted(-1, -1, 1, 1);
        caption.layer = QImage(box.size(), QImage::Format_ARGB32_Premultiplied);
        caption.layer.fill(Qt::transparent);
        QPainter layer(&caption.layer);
        layer.setFont(m_font);
        layer.setPen(Qt::white);
        // The box is relative to the baseline, so a top of -19 puts the baseline at 19 inside the
        // layer, and the offset of -19 puts it back in the frame.
        layer.drawText(-box.x(), -box.y(), text);
        caption.text = text;
        caption.offset = box.topLeft();
    }
    painter.drawImage(baseline + caption.offset, caption.layer);
    // Captions are already in frame pixels and go in directly, without the view's transform that
    // Drawn applies.
    m_painting.drawn.emplace_back(baseline + caption.offset, caption.layer.size());
}

// The server's clock shows seconds: its text changes once a second.
const QString& CFramePainter::TimeText(const QDateTime& time) {
    const QDate date = time.date();
    const int second = time.time().msecsSinceStartOfDay() / 1000;
    // The date is compared as well, because the second of the day repeats every day.
    if (date != m_timeDate || second != m_timeSecond) {
        m_timeText = time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        m_timeDate = date;
        m_timeSecond = second;
    }
    return m_timeText;
}

CFramePainter::FrameBuffer CFramePainter::FreeBuffer() {
    // Only this painter holds a detached frame: no other thread can take a
    // new reference to it.
    for (FrameBuffer& buffer : m_buffers) {
        if (buffer.frame.isDetached() && buffer.frame.size() == m_size &&
            buffer.frame.format() == QImage::Format_RGB32)
            return std::exchange(buffer, FrameBuffer());
    }
    // All kept frames are still in use or do not fit; the key 0 marks the new one as holding no
    // still.
    return FrameBuffer{QImage(m_size, QImage::Format_RGB32), 0, {}};
}

// Gives a writable frame that shows the still, copying as little as it can. A still of another
// size or format is copied outright and its key is not recorded.
QImage CFramePainter::StillInFreeBuffer(const QImage& still) {
    if (still.size() != m_size || still.format() != QImage::Format_RGB32)
        return still.copy();
    FrameBuffer buffer = FreeBuffer();
    const QRect whole(QPoint(0, 0), m_size);
    // The buffer holds another still or none, so its whole area counts as drawn over.
    if (buffer.stillKey != still.cacheKey())
        buffer.drawn.assign(1, whole);
    for (const QRect& drawn : buffer.drawn) {
        // Shapes may reach past the frame, as the car does at its start; clipping keeps the copy
        // inside the scan lines.
        const QRect part = drawn.intersected(whole);
        for (int y = part.top(); y <= part.bottom(); ++y)
            std::memcpy(buffer.frame.scanLine(y) + part.x() * 4, still.constScanLine(y) + part.x() * 4,
                        size_t(part.width()) * 4);
    }
    m_painting.stillKey = still.cacheKey();
    return std::move(buffer.frame);
}

// A margin of two pixels takes the edges of the shape's pixels in.
void CFramePainter::Drawn(const QRectF& rect, const QTransform& toFrame) {
    m_painting.drawn.push_back(toFrame.mapRect(rect).toAlignedRect().adjusted(-2, -2, 2, 2));
}

// Slots are overwritten in turn. A replaced frame lives on for as long as someone else holds it.
void CFramePainter::KeepBuffer(const QImage& frame) {
    FrameBuffer& kept = m_buffers[m_nextBuffer];
    kept.frame = frame;
    kept.stillKey = m_painting.stillKey;
    // Swapping hands the slot's old list back to m_painting, where Paint clears it and can reuse
    // its memory.
    kept.drawn.swap(m_painting.drawn);
    m_nextBuffer = (m_nextBuffer + 1) % kFrameBuffers;
}

// Picks the nearest source pixel without smoothing and ignores the aspect ratio. Other pixel
// depths and empty or null input are left to Qt.
QImage CFramePainter::Scaled(const QImage& picture, QSize size) {
    if (picture.depth() != 32 || size.isEmpty() || picture.isNull())
        return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QImage scaled(size, picture.format());
    // The source columns are worked out once for all rows: going from 320 to 640 wide, column 101
    // reads column 50. The 64-bit product cannot overflow, and the result stays below the source
    // width.
    std::vector<int> columns(size_t(size.width()));
    for (int x = 0; x < size.width(); ++x)
        columns[size_t(x)] = int(int64_t(x) * picture.width() / size.width());
    for (int y = 0; y < size.height(); ++y) {
        const auto* from = reinterpret_cast<const uint32_t*>(
            picture.constScanLine(int(int64_t(y) * picture.height() / size.height())));
        auto* to = reinterpret_cast<uint32_t*>(scaled.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            to[x] = from[columns[size_t(x)]];
    }
    return scaled;
}
