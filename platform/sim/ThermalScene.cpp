/*
 * Works out a simulated heat picture from a time in milliseconds, the settings and whatever head
 * temperatures were set by hand. A temperature query first gathers the figures walking at that
 * time, then takes the warmest of background, blackbody, bodies and heads at a point. The renderer
 * applies the same rule to a half-size grid and scales the coloured result to the target image. No
 * call advances the scene, so times may be asked for in any order. The hand-set temperatures are
 * the one thing that changes after construction, and a mutex guards them.
 */
#include "platform/sim/ThermalScene.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

constexpr float kBodyTemperature = 31.0f;
// Celsius range spread over the false colours; values outside it take the colour at the nearer
// end.
constexpr float kPaletteLow = 20.0f;
constexpr float kPaletteHigh = 40.0f;

// A stable pseudo-random fraction in [0, 1) for a person and a purpose.
double Fraction(uint32_t seed, int index, uint32_t salt) {
    // The salt keeps the draws for one person independent: 1 picks the lane, 2 the temperature.
    // Changing the mixing changes every scene built from a given seed.
    uint32_t h = seed ^ (static_cast<uint32_t>(index) * 0x9E3779B1u) ^ (salt * 0x85EBCA77u);
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    // The low 24 bits over 2^24 fit a double exactly, so the result never reaches 1.
    return (h & 0xFFFFFF) / double(0x1000000);
}

// Black - purple - red - yellow - white, like an iron palette.
const std::array<QRgb, 256>& Palette() {
    static const std::array<QRgb, 256> palette = [] {
        std::array<QRgb, 256> colours{};
        const QColor stops[] = {QColor(0, 0, 20), QColor(90, 0, 140), QColor(220, 30, 40), QColor(255, 200, 0),
                                QColor(255, 255, 230)};
        for (int i = 0; i < 256; ++i) {
            const double position = i / 255.0 * 4;
            // The last entry, 255, gives position 4.0; capping the stop at 3 blends it fully to
            // the fifth colour instead of reading past the stops.
            const int stop = std::min(3, static_cast<int>(position));
            const double t = position - stop;
            const QColor& a = stops[stop];
            const QColor& b = stops[stop + 1];
            colours[i] = qRgb(int(a.red() + (b.red() - a.red()) * t), int(a.green() + (b.green() - a.green()) * t),
                              int(a.blue() + (b.blue() - a.blue()) * t));
        }
        return colours;
    }();
    return palette;
}

QRgb ColourOf(float celsius) {
    const float t = (celsius - kPaletteLow) / (kPaletteHigh - kPaletteLow);
    // 30 degrees is halfway, 0.5 * 255 = 127 after truncation. The clamp keeps hotter or colder
    // values inside the table.
    return Palette()[std::clamp(static_cast<int>(t * 255), 0, 255)];
}

} // namespace

// The head radius follows the view height, 288 / 14 = 20 pixels, with a floor of 4 so that small
// views still show a head.
CThermalScene::CThermalScene(const Settings& settings)
    : m_settings(settings), m_headRadius(std::max(4, settings.size.height() / 14)) {
    // Both times are divisors later on, so zero or negative settings become 1 ms.
    m_settings.intervalMs = std::max(1, m_settings.intervalMs);
    m_settings.walkTimeMs = std::max(1, m_settings.walkTimeMs);
}

// Runs from 22 degrees in the top row to just under 24 in the bottom one; a height of zero is
// divided as 1.
float CThermalScene::BackgroundAt(int y, int height) {
    return 22.0f + 2.0f * static_cast<float>(y) / static_cast<float>(std::max(1, height));
}

// A value set by hand wins over the computed one. The lock covers just the map lookup, since the
// settings stay unchanged after construction.
float CThermalScene::PersonTemperature(int index) const {
    {
        std::lock_guard lock(m_mutex);
        if (auto it = m_temperatures.find(index); it != m_temperatures.end())
            return it->second;
    }
    const double f = Fraction(m_settings.seed, index, 2);
    // With feverEvery at 9, persons 8, 17, 26 and so on get 37.9 to 38.9 degrees; the others get
    // 36.1 to 36.8, rounded to tenths.
    if (m_settings.feverEvery > 0 && index % m_settings.feverEvery == m_settings.feverEvery - 1)
        return static_cast<float>(std::round((37.9 + 1.0 * f) * 10) / 10);
    return static_cast<float>(std::round((36.1 + 0.7 * f) * 10) / 10);
}

void CThermalScene::SetPersonTemperature(int index, float celsius) {
    std::lock_guard lock(m_mutex);
    m_temperatures[index] = celsius;
}

SimPerson CThermalScene::PersonAt(int index, int64_t ms) const {
    const int width = m_settings.size.width();
    const int height = m_settings.size.height();
    const double progress = double(ms - int64_t(index) * m_settings.intervalMs) / m_settings.walkTimeMs;
    // The path starts and ends one head radius outside the view, so a head slides in and out
    // rather than popping up. With width 384 and radius 20 it runs from -20 to 404.
    const double along = -m_headRadius + progress * (width + 2.0 * m_headRadius);
    SimPerson person;
    person.index = index;
    // Odd persons walk the mirrored path, from right to left.
    person.x = static_cast<int>(std::lround(index % 2 == 0 ? along : width - 1 - along));
    // The lane lies between 30 and 55 percent of the height and depends on seed and index alone,
    // so it holds for the whole walk.
    person.y = static_cast<int>(std::lround(height * (0.30 + 0.25 * Fraction(m_settings.seed, index, 1))));
    person.headRadius = m_headRadius;
    person.temperature = PersonTemperature(index);
    return person;
}

// Finds the walkers by arithmetic instead of keeping a list. At 9000 ms with the default times,
// last is 2 and first is 0; person 0 left at 6000 and is skipped, while persons 1 and 2 remain.
QList<CThermalScene::Figure> CThermalScene::FiguresAt(int64_t ms) const {
    QList<Figure> figures;
    if (ms < 0)
        return figures;
    const int64_t last = ms / m_settings.intervalMs;
    // Division rounds down, so this may start one person too early; the check in the loop drops
    // that one.
    const int64_t first = std::max<int64_t>(0, (ms - m_settings.walkTimeMs) / m_settings.intervalMs);
    for (int64_t index = first; index <= last; ++index) {
        const int64_t enter = index * m_settings.intervalMs;
        if (ms < enter || ms > enter + m_settings.walkTimeMs)
            continue;
        Figure figure;
        figure.person = PersonAt(static_cast<int>(index), ms);
        const int r = figure.person.headRadius;
        // The torso hangs below the head centre: for radius 20 it starts 16 left and 15 down, 32
        // wide and 70 high.
        figure.body = QRect(figure.person.x - r * 4 / 5, figure.person.y + r * 3 / 4, r * 8 / 5, r * 7 / 2);
        figures.append(figure);
    }
    return figures;
}

QList<SimPerson> CThermalScene::PeopleAt(int64_t ms) const {
    QList<SimPerson> people;
    const QRect view(QPoint(0, 0), m_settings.size);
    for (const Figure& figure : FiguresAt(ms)) {
        // Near the edges a figure can still warm the view while its head centre is outside; such a
        // person is not reported.
        if (view.contains(figure.person.x, figure.person.y))
            people.append(figure.person);
    }
    return people;
}

// A Gaussian bump over the background. With radius 20, sigma is 12, so 12 pixels from the centre
// about 61 percent of the excess heat is left.
float CThermalScene::HeadTemperature(const SimPerson& person, int x, int y, float background) {
    const double sigma = person.headRadius * 0.6;
    const double dx = x - person.x;
    const double dy = y - person.y;
    const double fall = std::exp(-(dx * dx + dy * dy) / (2 * sigma * sigma));
    return static_cast<float>(background + (person.temperature - background) * fall);
}

// Takes the maximum, not the sum, so overlapping people do not heat each other up.
float CThermalScene::FieldAt(const QList<Figure>& figures, int x, int y) const {
    const float background = BackgroundAt(y, m_settings.size.height());
    float value = background;
    if (m_settings.blackbody.contains(x, y))
        value = std::max(value, m_settings.blackbodyTemperature);
    for (const Figure& figure : figures) {
        if (figure.body.contains(x, y))
            value = std::max(value, kBodyTemperature);
        value = std::max(value, HeadTemperature(figure.person, x, y, background));
    }
    return value;
}

float CThermalScene::TemperatureAt(int x, int y, int64_t ms) const {
    return FieldAt(FiguresAt(ms), x, y);
}

// Tests a few candidate points instead of every pixel. The spot is written only when the clipped
// area is not empty.
bool CThermalScene::HottestIn(const QRect& rect, int64_t ms, SimHotSpot& spot) const {
    const QRect area = rect.intersected(QRect(QPoint(0, 0), m_settings.size));
    if (area.isEmpty())
        return false;
    const QList<Figure> figures = FiguresAt(ms);
    // The background grows downwards; a body is flat; a head peaks at its
    // centre, so each is hottest at the point of the area nearest to it.
    QList<QPoint> candidates{QPoint(area.left(), area.bottom())};
    if (const QRect blackbody = m_settings.blackbody.intersected(area); !blackbody.isEmpty())
        candidates.append(blackbody.topLeft());
    for (const Figure& figure : figures) {
        const QRect body = figure.body.intersected(area);
        if (!body.isEmpty())
            candidates.append(body.topLeft());
        candidates.append(QPoint(std::clamp(figure.person.x, area.left(), area.right()),
                                 std::clamp(figure.person.y, area.top(), area.bottom())));
    }
    spot.temperature = -1000;
    for (const QPoint& point : candidates) {
        // Each candidate is measured against the whole field, because another figure may be warmer
        // at that point. On a tie the earlier candidate stays.
        const float value = FieldAt(figures, point.x(), point.y());
        if (value > spot.temperature) {
            spot.temperature = value;
            spot.x = point.x();
            spot.y = point.y();
        }
    }
    return true;
}

// The start is exclusive and the end inclusive, so back-to-back ranges report a person once. With
// a 4000 ms interval, the range 4000 to 8000 gives person 2 alone; a negative start lets person 0
// in at time 0.
QList<int> CThermalScene::PeopleEntering(int64_t fromMs, int64_t toMs) const {
    QList<int> indices;
    if (toMs < 0 || toMs <= fromMs)
        return indices;
    const int64_t interval = m_settings.intervalMs;
    int64_t index = fromMs < 0 ? 0 : fromMs / interval + 1;
    for (; index * interval <= toMs; ++index)
        indices.append(static_cast<int>(index));
    return indices;
}

void CThermalScene::Render(QImage& image, int64_t ms) const {
    // The field at half size: the background by rows, then each figure only
    // where it makes a difference (a head fades out within three sigmas).
    const int width = m_settings.size.width() / 2;
    const int height = m_settings.size.height() / 2;
    std::vector<float> field(size_t(width) * height);
    // Grid cell (x, y) stands for view pixel (2x, 2y), hence the doubled coordinates passed to the
    // temperature functions.
    for (int y = 0; y < height; ++y)
        std::fill_n(field.begin() + ptrdiff_t(y) * width, width, BackgroundAt(y * 2, m_settings.size.height()));
    const QRect blackbody = QRect(m_settings.blackbody.left() / 2, m_settings.blackbody.top() / 2,
                                  m_settings.blackbody.width() / 2, m_settings.blackbody.height() / 2)
                                .intersected(QRect(0, 0, width, height));
    // An empty intersection has its bottom above its top, so a view without a blackbody skips the
    // loop.
    for (int y = blackbody.top(); y <= blackbody.bottom(); ++y) {
        for (int x = blackbody.left(); x <= blackbody.right(); ++x) {
            float& value = field[size_t(y) * width + x];
            value = std::max(value, m_settings.blackbodyTemperature);
        }
    }
    for (const Figure& figure : FiguresAt(ms)) {
        const QRect body(figure.body.left() / 2, figure.body.top() / 2, figure.body.width() / 2,
                         figure.body.height() / 2);
        const QRect bodyInField = body.intersected(QRect(0, 0, width, height));
        for (int y = bodyInField.top(); y <= bodyInField.bottom(); ++y) {
            for (int x = bodyInField.left(); x <= bodyInField.right(); ++x) {
                float& value = field[size_t(y) * width + x];
                value = std::max(value, kBodyTemperature);
            }
        }
        const SimPerson& person = figure.person;
        const int reach = person.headRadius * 2; // three sigmas
        // Reach is in view pixels, so the same number of half-size cells spans it on both sides of
        // the centre: for radius 20, 41 cells cover 40 pixels each way.
        const QRect head = QRect((person.x - reach) / 2, (person.y - reach) / 2, reach + 1, reach + 1)
                               .intersected(QRect(0, 0, width, height));
        for (int y = head.top(); y <= head.bottom(); ++y) {
            const float background = BackgroundAt(y * 2, m_settings.size.height());
            for (int x = head.left(); x <= head.right(); ++x) {
                float& value = field[size_t(y) * width + x];
                value = std::max(value, HeadTemperature(person, x * 2, y * 2, background));
            }
        }
    }
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        // The 32-bit format matches QRgb, which allows whole pixels to be written straight into
        // the row.
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = ColourOf(field[size_t(y) * width + x]);
    }
    QPainter painter(&image);
    // Stretches the half-size picture over the target, whatever its size.
    painter.drawImage(image.rect(), picture);
}
