/*
 * Checks that a painted frame is determined by its content alone and that scaling by whole factors
 * keeps pixels exact. The first test compares a painter that has already drawn other frames with a
 * new one, and holds on to an early frame to see that its pixels stay untouched. The second uses a
 * small picture whose pixels all differ, so a misplaced one shows.
 */
#include "platform/sim/FramePainter.h"
#include "platform/sim/ThermalScene.h"

#include <QImage>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QSize kSize(352, 288);

CFramePainter::Content At(const QDateTime& time)
{
    CFramePainter::Content content;
    content.serverName = QStringLiteral("S1");
    content.channelName = QStringLiteral("大门");
    content.serverTime = time;
    // Fixed rather than taken from time, so a case that changes only the clock keeps the same
    // scene.
    content.sceneMs = 1000;
    return content;
}

// A painter that has drawn other frames before draws each frame as a new
// painter does: no caption of an earlier frame stays, and no frame still
// held by someone is drawn over.
TEST(FramePainterTest, AFrameDependsOnItsContentOnly)
{
    const QDateTime start(QDate(2024, 3, 5), QTime(10, 0, 0));
    const struct {
        const char* what;
        std::function<void(CFramePainter::Content&)> change;
    } cases[] = {
        {"same second", [&](CFramePainter::Content& c) { c.serverTime = start.addMSecs(400); }},
        {"next second", [&](CFramePainter::Content& c) { c.serverTime = start.addSecs(1); }},
        {"next day", [&](CFramePainter::Content& c) { c.serverTime = start.addDays(1); }},
        {"renamed", [](CFramePainter::Content& c) { c.channelName = QStringLiteral("后门"); }},
        {"titles", [](CFramePainter::Content& c) { c.titles = {QStringLiteral("一号"), QString(), QStringLiteral("B")}; }},
        {"flipped", [](CFramePainter::Content& c) { c.flipped = true; }},
        {"moved on", [](CFramePainter::Content& c) { c.sceneMs = 6500; }},
        {"lost", [](CFramePainter::Content& c) { c.fault = SimVideoFault::Lost; }},
    };
    CThermalScene::Settings settings;
    settings.size = QSize(384, 288);
    const CThermalScene thermal(settings);
    for (const CThermalScene* twin : {static_cast<const CThermalScene*>(nullptr), &thermal}) {
        CFramePainter running(kSize, 2, nullptr, twin);
        const QImage held = running.Paint(At(start));
        // copy() duplicates the pixels; a plain QImage copy would share them with held and could
        // change along with it.
        const QImage heldCopy = held.copy();
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            CFramePainter::Content content = At(start);
            c.change(content);
            // Four frames at 0, 7, 14 and 21 s, with scene times from 3000 to 10500 ms, leave the
            // running painter with outdated state before the comparison.
            for (int repeat = 0; repeat < 4; ++repeat) {
                CFramePainter::Content earlier = At(start.addSecs(repeat * 7));
                earlier.sceneMs = 3000 + repeat * 2500;
                running.Paint(earlier);
            }
            CFramePainter fresh(kSize, 2, nullptr, twin);
            EXPECT_EQ(running.Paint(content), fresh.Paint(content));
        }
        EXPECT_EQ(held, heldCopy);
    }
}

TEST(FramePainterTest, ScalingByWholeFactorsKeepsEveryPixel)
{
    QImage picture(4, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            picture.setPixel(x, y, qRgb(x * 60, y * 100, 7));
    // The factors are 3 across and 2 down, so pixel (7, 3) must equal source pixel (2, 1).
    const QImage larger = CFramePainter::Scaled(picture, QSize(12, 6));
    ASSERT_EQ(larger.size(), QSize(12, 6));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ(larger.pixel(x, y), picture.pixel(x / 3, y / 2)) << x << "," << y;
    // Each 3 by 2 block has one colour, so picking or averaging pixels both give the original.
    EXPECT_EQ(CFramePainter::Scaled(larger, QSize(4, 3)), picture);
    // Pictures of other depths are scaled too.
    EXPECT_EQ(CFramePainter::Scaled(picture.convertToFormat(QImage::Format_Grayscale8), QSize(8, 6)).size(),
              QSize(8, 6));
}

} // namespace
