/*
 * Checks the simulated pan, tilt and zoom head from its arithmetic up to the picture of a live
 * stream. A head takes numbered commands with the time at which they are given and works out its
 * position for whatever time is asked, so most tests run without a clock. The position is turned
 * into a viewport on a scene three views wide and two high, and the panorama paints what lies
 * inside it. The stream test sends the same commands through the library and compares pictures
 * before and after a move.
 */
#include "SimSiteFixture.h"

#include "platform/surface/ImageVideoSurface.h"
#include "platform/sim/SimPanorama.h"
#include "platform/sim/SimPtz.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace {

struct Step {
    int64_t ms;
    int code;
    int param;
    QByteArray data = {};
};

// Builds the 12 bytes of data for command 120: three little-endian 32-bit numbers at offsets 0, 4
// and 8. The width is a percentage of the present view. The centre is measured from the middle of
// the view, with 100 at its edge and negative values to the left and up.
QByteArray ZoomRect(int width, int centreX, int centreY) {
    QByteArray data(12, 0);
    qToLittleEndian<int32_t>(width, data.data());
    qToLittleEndian<int32_t>(centreX, data.data() + 4);
    qToLittleEndian<int32_t>(centreY, data.data() + 8);
    return data;
}

// The head turns and zooms at the command's speed until stopped, travels to
// presets and zoom rectangles, and sweeps while auto scan is on.
TEST(SimPtzTest, HeadFollowsItsCommandsOverTime) {
    struct Case {
        const char* rule;
        std::vector<Step> steps;
        int64_t atMs;
        SimPtzPosition expected;
        bool moving;
        bool autoScan;
    };
    // Pan and tilt change by 0.04 a second for each step of speed, so speed 10 covers 0.4 a
    // second. Running into an edge does not end a movement: without a stop command the head still
    // counts as moving there. For the turning sweep, speed 5 needs 5 seconds to reach 1 and comes
    // back 0.5 in the remaining 2.5. For the right half of the view, the viewport is 0.5 wide and
    // starts at 1.5 of the 2.5 it can travel, which is pan 0.2.
    const Case cases[] = {
        {"right at speed 5 turns 0.2 a second until stopped", {{0, 1, 5}, {2000, 15, 5}}, 9000, {0.4, 0, 1}, false,
         false},
        {"a turn stops at the edge", {{0, 0, 10}}, 10000, {-1, 0, 1}, true, false},
        {"a speed above 10 counts as 10", {{0, 2, 99}, {1000, 16, 0}}, 5000, {0, -0.4, 1}, false, false},
        {"down-right turns both axes", {{0, 206, 5}, {1000, 207, 5}}, 2000, {0.2, 0.2, 1}, false, false},
        {"zoom in (9) at speed 10 gains one step a second", {{0, 9, 10}, {2000, 23, 10}}, 3000, {0, 0, 3}, false,
         false},
        {"zoom out (8) stops at 1", {{0, 9, 10}, {1000, 8, 10}}, 9000, {0, 0, 1}, true, false},
        {"a recalled preset is reached after the travel time",
         {{0, 1, 10}, {1000, 15, 0}, {1000, 11, 7}, {1000, 2, 10}, {2000, 16, 0}, {2000, 10, 7}},
         2000 + CSimPtz::kTravelMs, {0.4, 0, 1}, false, false},
        {"half way through the travel the head is half way",
         {{0, 11, 1}, {0, 1, 10}, {2500, 15, 0}, {2500, 10, 1}}, 2500 + CSimPtz::kTravelMs / 2, {0.5, 0, 1}, true,
         false},
        {"an unset preset does not move the head", {{0, 1, 5}, {1000, 15, 0}, {1000, 10, 9}}, 3000, {0.2, 0, 1},
         false, false},
        {"auto scan sweeps and turns round at the edge", {{0, 12, 5}}, 7500, {0.5, 0, 1}, true, true},
        {"auto scan without a speed sweeps at 5", {{0, 12, 0}}, 2500, {0.5, 0, 1}, true, true},
        {"a direction ends auto scan", {{0, 12, 5}, {2500, 0, 5}, {3500, 14, 0}}, 4000, {0.3, 0, 1}, false, false},
        {"auto scan off (32) stops the sweep", {{0, 12, 5}, {2500, 32, 0}}, 4000, {0.5, 0, 1}, false, false},
        {"zoom to the right half of the view", {{0, 120, 5, ZoomRect(50, 50, 0)}}, CSimPtz::kTravelMs,
         {0.2, 0, 2}, false, false},
        {"zoom to a rectangle beyond the scene's edge stops at the edge",
         {{0, 1, 10}, {5000, 15, 0}, {5000, 120, 5, ZoomRect(100, 100, -100)}}, 5000 + CSimPtz::kTravelMs,
         {1, -1, 1}, false, false},
        {"a short zoom rectangle is refused", {{0, 120, 5, QByteArray(8, 0)}}, 1000, {0, 0, 1}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        CSimPtz head;
        // Commands go in by rising time, since each one starts from the position the earlier ones
        // have led to.
        for (const Step& step : c.steps)
            head.Command(step.code, step.param, step.data, step.ms);
        const SimPtzState state = head.State(c.atMs);
        EXPECT_NEAR(state.position.pan, c.expected.pan, 1e-9);
        EXPECT_NEAR(state.position.tilt, c.expected.tilt, 1e-9);
        EXPECT_NEAR(state.position.zoom, c.expected.zoom, 1e-9);
        EXPECT_EQ(state.moving, c.moving);
        EXPECT_EQ(state.autoScan, c.autoScan);
    }
}

TEST(SimPtzTest, PresetsAreNumbered0To255AndUnknownCommandsRefused) {
    CSimPtz head;
    EXPECT_TRUE(head.Command(11, 0, {}, 0));
    EXPECT_TRUE(head.Command(11, 255, {}, 0));
    EXPECT_FALSE(head.Command(11, 256, {}, 0));
    EXPECT_FALSE(head.Command(11, -1, {}, 0));
    // Recalling a preset that was not set is refused, just like a number out of range or an
    // unknown code.
    EXPECT_FALSE(head.Command(10, 3, {}, 0));
    EXPECT_FALSE(head.Command(77, 1, {}, 0));
    // The refused commands must have left no trace in the list.
    EXPECT_EQ(head.State(0).presets, (QList<int>{0, 255}));
}

// The viewport spans the scene: home in the middle, the edges at pan/tilt +-1.
TEST(SimPtzTest, ViewportCoversTheSceneFromEdgeToEdge) {
    struct Case {
        SimPtzPosition position;
        QRectF viewport;
    };
    // Units are whole views, and a viewport is 1 / zoom wide and high. Pan -1 to 1 moves its left
    // edge from 0 to 3 minus the width: at zoom 4 and pan 1 that is 3 - 0.25 = 2.75.
    const Case cases[] = {
        {{0, 0, 1}, QRectF(1, 0.5, 1, 1)},
        {{-1, -1, 1}, QRectF(0, 0, 1, 1)},
        {{1, 1, 1}, QRectF(2, 1, 1, 1)},
        {{-1, 0, 2}, QRectF(0, 0.75, 0.5, 0.5)},
        {{1, 1, 4}, QRectF(2.75, 1.75, 0.25, 0.25)},
    };
    for (const Case& c : cases) {
        const QRectF viewport = CSimPtz::ViewportOf(c.position);
        EXPECT_NEAR(viewport.x(), c.viewport.x(), 1e-9);
        EXPECT_NEAR(viewport.y(), c.viewport.y(), 1e-9);
        EXPECT_NEAR(viewport.width(), c.viewport.width(), 1e-9);
        EXPECT_NEAR(viewport.height(), c.viewport.height(), 1e-9);
    }
}

// The share of pixels of two pictures that differ by more than rounding.
double DifferingShare(const QImage& a, const QImage& b) {
    // Pictures of different sizes count as wholly different, which also keeps the loops from
    // reading outside the smaller one.
    if (a.size() != b.size())
        return 1;
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int most = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                       std::abs(qBlue(p) - qBlue(q))});
            // A pixel counts as soon as one colour channel is off by more than 2, so differences
            // in separate channels do not add up.
            differing += most > 2 ? 1 : 0;
        }
    }
    return double(differing) / (a.width() * a.height());
}

// A viewport moved by n pixels shows the same scene moved by n pixels; a
// viewport half as large shows the middle of the view twice as large.
TEST(SimPtzTest, PanoramaIsOneSceneSeenThroughTheViewport) {
    const QSize size(352, 288);
    CSimPanorama panorama(size, 3);
    const QImage home = panorama.View(CSimPtz::HomeViewport());
    const QImage shifted = panorama.View(QRectF(1 + 40.0 / size.width(), 0.5 - 20.0 / size.height(), 1, 1));
    // The view moved 40 pixels right and 20 up, so what was at 40,0 is now at 0,20. The two views
    // share 352 - 40 = 312 by 288 - 20 = 268 pixels.
    EXPECT_LT(DifferingShare(home.copy(40, 0, 312, 268), shifted.copy(0, 20, 312, 268)), 0.001);

    const QImage zoomed = panorama.View(QRectF(1.25, 0.75, 0.5, 0.5));
    // The middle half starts a quarter in, at 88,72. Enlarging the finished picture and painting
    // at the higher zoom place edges a little differently, hence the wider limit of 5 percent.
    const QImage middle = home.copy(88, 72, 176, 144).scaled(size);
    EXPECT_LT(DifferingShare(zoomed, middle), 0.05);
    EXPECT_GT(DifferingShare(home, panorama.View(CSimPtz::ViewportOf({1, 0, 1}))), 0.5);
}

class SimPtzStreamTest : public SimSiteTest {};

bool WaitForNewFrame(CImageVideoSurface& surface) {
    // Waits for two more frames because the next one to arrive may have been painted before the
    // change that the caller wants to see.
    return surface.WaitForFrames(surface.FrameCount() + 2, 3000);
}

// A preset recalled through the camera SDK brings the picture back to where
// it was set; a move shows another part of the scene.
TEST_F(SimPtzStreamTest, PresetRecallMovesThePicture) {
    FrozenTime time(m_folder.File(QStringLiteral("site.ini")));
    CImageVideoSurface surface(QSize(352, 288));
    CloseAllAtExit closeAll;
    RAVEL_OPEN_RECORD record;
    record.serverName = "Hall";
    record.user = "admin";
    record.password = "pw";
    record.channel = 4;
    record.surface = &surface;
    const int stream = RAVEL_ClientStart("10.1.0.6", &record, 5050, 0);
    ASSERT_TRUE(surface.WaitForFrames(1, 3000));
    // Taken before any command, this is the picture that the recalled preset has to bring back.
    const QImage home = surface.LastFrame();
    auto hall = Server("Hall");

    EXPECT_EQ(RAVEL_ClientPTZControl(stream, 11, 1), 1);
    EXPECT_EQ(RAVEL_ClientPTZControl(stream, 1, 10), 1);
    // At speed 10 the head needs 2.5 seconds for the way from 0 to 1, so it is stopped just as it
    // reaches the edge.
    time.Advance(2500);
    EXPECT_EQ(RAVEL_ClientPTZControl(stream, 15, 10), 1);
    EXPECT_NEAR(hall->PtzState(4).position.pan, 1.0, 1e-9);
    EXPECT_EQ(hall->PtzState(4).presets, QList<int>{1});
    ASSERT_TRUE(WaitForNewFrame(surface));
    EXPECT_GT(DifferingShare(home, surface.LastFrame()), 0.5);
    EXPECT_EQ(hall->PtzState(3).position, SimPtzPosition()); // other heads stay

    EXPECT_EQ(RAVEL_ClientPTZControl(stream, 10, 1), 1);
    time.Advance(CSimPtz::kTravelMs);
    EXPECT_EQ(hall->PtzState(4).position, SimPtzPosition());
    ASSERT_TRUE(WaitForNewFrame(surface));
    EXPECT_LT(DifferingShare(home, surface.LastFrame()), 0.08); // the moving things moved meanwhile

    const QByteArray rect = ZoomRect(25, -50, 50); // the cell's zoom rectangle travels as data
    // The length goes along explicitly because the data contains zero bytes and a rectangle
    // shorter than 12 bytes is refused. A width of 25 percent makes the zoom 100 / 25 = 4.
    EXPECT_EQ(RAVEL_ClientPTZControl(stream, CSimPtz::kZoomRect, 5, 0, rect.constData(), int(rect.size())), 1);
    time.Advance(CSimPtz::kTravelMs);
    EXPECT_NEAR(hall->PtzState(4).position.zoom, 4, 1e-9);
}

} // namespace
