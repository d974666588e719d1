#include "controls/GifImage.h"

#include "controls/Skin.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QPalette>

namespace {
// The most that the decoded frames of one picture may take together (each
// frame covers the whole canvas); a picture beyond it counts as damaged.
constexpr qint64 kFrameBudgetBytes = 32 << 20;

// Skips data sub-blocks from pos; false when they run past the end.
bool SkipSubBlocks(const QByteArray& gif, qsizetype& pos) {
    while (pos < gif.size()) {
        const int size = static_cast<uint8_t>(gif[pos++]);
        if (size == 0)
            return true;
        pos += size;
    }
    return false;
}

// The frame delays of a GIF as the file gives them, in milliseconds (Qt's
// reader replaces small delays with its own): one per image, 0 for an image
// without a graphic control extension. Stops at the first damaged block.
std::vector<int> ReadFrameDelays(const QByteArray& gif) {
    std::vector<int> delays;
    constexpr qsizetype kHeader = 13;
    if (gif.size() < kHeader || !gif.startsWith("GIF"))
        return delays;
    const auto tableSize = [](uint8_t packed) { return (packed & 0x80) ? 3 * (2 << (packed & 0x07)) : 0; };
    qsizetype pos = kHeader + tableSize(static_cast<uint8_t>(gif[10]));
    int pending = 0;
    while (pos < gif.size()) {
        const uint8_t block = static_cast<uint8_t>(gif[pos++]);
        if (block == 0x21 && pos < gif.size()) {
            const uint8_t label = static_cast<uint8_t>(gif[pos++]);
            if (label == 0xF9 && pos + 4 < gif.size() && gif[pos] == 4)
                pending = 10 * (static_cast<uint8_t>(gif[pos + 2]) | static_cast<uint8_t>(gif[pos + 3]) << 8);
            if (!SkipSubBlocks(gif, pos))
                break;
        } else if (block == 0x2C && pos + 9 < gif.size()) {
            pos += 9 + tableSize(static_cast<uint8_t>(gif[pos + 8])) + 1;
            if (!SkipSubBlocks(gif, pos))
                break;
            delays.push_back(pending);
            pending = 0;
        } else {
            break;
        }
    }
    return delays;
}
} // namespace

bool CGifImage::Load(const QString& path) {
    Free();
    QFile file(CSkin::ResolvePath(path));
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    const std::vector<int> fileDelays = ReadFrameDelays(bytes);
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(static_cast<int>(kFrameBudgetBytes >> 20));
    qint64 decodedBytes = 0;
    for (QImage frame = reader.read(); !frame.isNull(); frame = reader.read()) {
        decodedBytes += frame.sizeInBytes();
        if (decodedBytes > kFrameBudgetBytes) {
            Free();
            return false;
        }
        m_delays.push_back(m_frames.size() < fileDelays.size() ? fileDelays[m_frames.size()] : 0);
        m_frames.push_back(frame);
        if (!reader.supportsAnimation())
            break;
    }
    if (m_frames.empty())
        return false;
    m_nDelay = DelayOf(0);
    return true;
}

void CGifImage::Free() {
    m_frames.clear();
    m_delays.clear();
    m_nFrame = 0;
    m_nDelay = 0;
}

int CGifImage::DelayOf(int frame) const { return m_delays[frame] > 0 ? m_delays[frame] : kDefaultDelayMs; }

void CGifImage::DrawNextFrame(QPainter* painter, const QRect& rect) {
    if (m_frames.empty())
        return;
    painter->fillRect(rect, QApplication::palette().color(QPalette::Window));
    painter->drawImage(rect, m_frames[m_nFrame]);
    m_nDelay = DelayOf(m_nFrame);
    m_nFrame = (m_nFrame + 1) % FrameCount();
}

QSize CGifImage::Size() const { return m_frames.empty() ? QSize() : m_frames.front().size(); }
