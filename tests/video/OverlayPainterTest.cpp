#include "video/OverlayPainter.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kGreen = 0xFF00FF00;
constexpr QRgb kWhite = 0xFFFFFFFF;

QImage Frame(const OverlayState& state, QSize size = QSize(400, 300)) {
    QImage frame(size, QImage::Format_RGB32);
    frame.fill(kBlack);
    QPainter painter(&frame);
    COverlayPainter::Paint(painter, frame.width(), frame.height(), state);
    return frame;
}

OverlayState Region() {
    OverlayState state;
    state.regionShown = true;
    state.regionLeft = 96;
    state.regionTop = 72;
    state.regionRight = 288;
    state.regionBottom = 216;
    state.videoWidth = 384;
    state.videoHeight = 288;
    return state;
}

int Count(const QImage& frame, QRgb colour) {
    int count = 0;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x)
            count += frame.pixel(x, y) == colour;
    }
    return count;
}

// The region is scaled from video pixels to the frame by integer
// arithmetic: left 400*96/384 = 100, right 300, top 300*72/288 = 75,
// bottom 225; a one-pixel green outline, nothing inside.
TEST(OverlayPainter, DrawsTheScreeningRegionScaledToTheFrame) {
    const QImage frame = Frame(Region());
    for (const QPoint p : {QPoint(100, 75), QPoint(300, 75), QPoint(300, 225), QPoint(100, 225), QPoint(200, 75),
                           QPoint(300, 150), QPoint(200, 225), QPoint(100, 150)})
        EXPECT_EQ(frame.pixel(p), kGreen) << p.x() << "," << p.y();
    for (const QPoint p : {QPoint(99, 150), QPoint(101, 150), QPoint(200, 74), QPoint(200, 76), QPoint(200, 150)})
        EXPECT_EQ(frame.pixel(p), kBlack) << p.x() << "," << p.y();
    EXPECT_EQ(Count(frame, kGreen), 2 * 201 + 2 * 149);
}

// No outline while the region is hidden, not shown, or the video size is
// not known yet.
TEST(OverlayPainter, NoOutlineWithoutRegionOrVideoSize) {
    const struct {
        const char* name;
        void (*change)(OverlayState&);
    } cases[] = {
        {"hidden", [](OverlayState& s) { s.regionHidden = true; }},
        {"not shown", [](OverlayState& s) { s.regionShown = false; }},
        {"width 0", [](OverlayState& s) { s.videoWidth = 0; }},
        {"height 0", [](OverlayState& s) { s.videoHeight = 0; }},
    };
    for (const auto& c : cases) {
        OverlayState state = Region();
        c.change(state);
        EXPECT_EQ(Count(Frame(state), kGreen), 0) << c.name;
    }
}

// The label: a white box with the temperature text in it, only while the
// link allows point queries and the box has a width; nothing outside it.
TEST(OverlayPainter, PrintsThePointTemperatureIntoItsLabel) {
    OverlayState state;
    state.labelOn = true;
    state.label = QRect(20, 30, 50, 20);
    state.temperature = 36.54f;
    const QImage frame = Frame(state);
    const QImage label = frame.copy(state.label);
    EXPECT_EQ(label.pixel(0, 0), kWhite);
    EXPECT_EQ(label.pixel(49, 19), kWhite);
    EXPECT_GT(label.width() * label.height() - Count(label, kWhite), 0); // the text
    EXPECT_EQ(Count(frame, kBlack) - Count(label, kBlack), frame.width() * frame.height() - label.width() * label.height());

    OverlayState off = state;
    off.labelOn = false;
    EXPECT_EQ(Count(Frame(off), kWhite), 0);
    OverlayState empty = state;
    empty.label = QRect(20, 30, 0, 20);
    EXPECT_EQ(Count(Frame(empty), kWhite), 0);
}

// Celsius as measured; Fahrenheit only when the camera reports it.
TEST(OverlayPainter, LabelTextFollowsTheCameraUnit) {
    const struct {
        float celsius;
        int unit;
        const char* text;
    } cases[] = {
        {36.54f, 0, "36.5C"}, {37.26f, 0, "37.3C"}, {-3.0f, 0, "-3.0C"},
        {37.0f, 1, "98.6F"},  {36.5f, 1, "97.7F"},  {0.0f, 1, "32.0F"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(COverlayPainter::LabelText(c.celsius, c.unit).toStdString(), c.text);
}

} // namespace
