/*
 * Checks video loss and cover at two levels. A table first drives CSimVideoFaults directly with
 * invented times, so nothing has to wait; then two channels are streamed from a simulated server
 * and judged by the colour of their middle pixel. There an injected event has to show up in three
 * places: the picture, the server's own fault state and the client's message callback.
 */
#include "SimSiteFixture.h"

#include "platform/surface/ImageVideoSurface.h"
#include "platform/sim/SimVideoFaults.h"

namespace {

// An event names the channels lost (covered) now; the others are fine
// again; the state ends by itself a hold time after the last report.
TEST(SimVideoFaultsTest, EventsSetAndEndTheStateOfTheirChannels) {
    struct Report {
        int64_t ms;
        int type;
        int value;
    };
    struct Case {
        const char* rule;
        std::vector<Report> reports;
        int64_t atMs;
        std::vector<SimVideoFault> expected; // channels 0-2
    };
    constexpr int kLoss = RAVEL_EVENT_VIDEO_LOSS;
    constexpr int kCover = RAVEL_EVENT_COVER;
    constexpr int kHold = CSimVideoFaults::kHoldMs;
    using F = SimVideoFault;
    // Values are bit masks with bit n for channel n: 0b101 names channels 0 and 2. The hold time
    // counts from the last report and its end is exclusive: after a report at 1000 the state still
    // stands at 999 + kHold and is gone at 1000 + kHold.
    const Case cases[] = {
        {"the named channels are lost", {{0, kLoss, 0b101}}, 100, {F::Lost, F::None, F::Lost}},
        {"cover names its channels", {{0, kCover, 0b010}}, 100, {F::None, F::Covered, F::None}},
        {"a later event without the bit ends it", {{0, kLoss, 0b011}, {50, kLoss, 0b001}}, 100,
         {F::Lost, F::None, F::None}},
        {"the state ends a hold time after the last report", {{0, kCover, 0b001}, {1000, kCover, 0b001}},
         1000 + kHold, {F::None, F::None, F::None}},
        {"and lasts until then", {{0, kCover, 0b001}, {1000, kCover, 0b001}}, 999 + kHold,
         {F::Covered, F::None, F::None}},
        {"loss shows over cover", {{0, kCover, 0b001}, {0, kLoss, 0b001}}, 100, {F::Lost, F::None, F::None}},
        {"other events change nothing", {{0, RAVEL_EVENT_MOTION, 0b111}}, 100, {F::None, F::None, F::None}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        CSimVideoFaults faults(3);
        for (const Report& report : c.reports)
            faults.OnEvent(report.type, report.value, report.ms);
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_EQ(faults.FaultAt(channel, c.atMs), c.expected[channel]) << "channel " << channel;
    }
}

// user must be the Collected given as messageUser, as the cast is unchecked. Link messages are
// dropped, so connecting adds nothing to the events compared later.
void OnMessage(int /*handle*/, int type, int value, void* user) {
    if (type != RAVEL_EVENT_LINK)
        static_cast<Collected<std::pair<int, int>>*>(user)->Add({type, value});
}

class SimVideoFaultStreamTest : public SimSiteTest {};

// The middle of the picture: the scene, blue for video loss, dark for cover.
enum class Seen { Scene, Blue, Dark };

// Blue is tested first because its red and green of 0 would also pass the dark limits: (0, 0, 200)
// is Blue, (10, 10, 10) is Dark, and (0, 0, 100) is neither and counts as Scene.
Seen MiddleOf(const QImage& frame) {
    const QRgb pixel = frame.pixel(frame.width() / 2, frame.height() / 2);
    if (qRed(pixel) == 0 && qGreen(pixel) == 0 && qBlue(pixel) > 150)
        return Seen::Blue;
    return qRed(pixel) < 30 && qGreen(pixel) < 30 && qBlue(pixel) < 30 ? Seen::Dark : Seen::Scene;
}

SimVideoFault FaultOf(Seen seen) {
    return seen == Seen::Blue ? SimVideoFault::Lost : seen == Seen::Dark ? SimVideoFault::Covered : SimVideoFault::None;
}

// The picture changes with the event that reports video loss or cover, on
// the channels it names.
TEST_F(SimVideoFaultStreamTest, LossAndCoverChangeThePictureWithTheirEvents) {
    // closeAll is declared after the events and surfaces, so it is destroyed before them, while
    // the addresses handed to the streams are still valid, even when an ASSERT leaves the test
    // early.
    Collected<std::pair<int, int>> events;
    std::vector<std::unique_ptr<CImageVideoSurface>> surfaces;
    CloseAllAtExit closeAll;
    for (uint8_t channel = 0; channel < 2; ++channel) {
        surfaces.push_back(std::make_unique<CImageVideoSurface>(QSize(352, 288)));
        RAVEL_OPEN_RECORD record;
        record.serverName = "Hall";
        record.user = "admin";
        record.password = "pw";
        record.channel = channel;
        record.surface = surfaces.back().get();
        record.messageCallback = &OnMessage;
        record.messageUser = &events;
        ASSERT_GT(RAVEL_ClientStart("10.1.0.6", &record, 5050, 0), 0);
        ASSERT_TRUE(surfaces.back()->WaitForFrames(1, 3000));
    }
    struct Case {
        int type;
        int value;
        Seen channel0;
        Seen channel1;
    };
    // The cases run in order and build on each other: cover on channel 0 leaves the loss on
    // channel 1 from the case before, and a value of 0 ends only the state of its own event type.
    const Case cases[] = {
        {RAVEL_EVENT_VIDEO_LOSS, 0b10, Seen::Scene, Seen::Blue},
        {RAVEL_EVENT_COVER, 0b01, Seen::Dark, Seen::Blue},
        {RAVEL_EVENT_VIDEO_LOSS, 0, Seen::Dark, Seen::Scene},
        {RAVEL_EVENT_COVER, 0, Seen::Scene, Seen::Scene},
    };
    auto hall = Server("Hall");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "event " << c.type << " value " << c.value);
        hall->InjectEvent(c.type, c.value);
        // FrameCount is read after the event is injected; the first new frame may have been under
        // way already, so the picture is judged after a second one.
        for (const auto& surface : surfaces)
            ASSERT_TRUE(surface->WaitForFrames(surface->FrameCount() + 2, 3000));
        EXPECT_EQ(MiddleOf(surfaces[0]->LastFrame()), c.channel0);
        EXPECT_EQ(MiddleOf(surfaces[1]->LastFrame()), c.channel1);
        EXPECT_EQ(hall->VideoFault(0), FaultOf(c.channel0));
        EXPECT_EQ(hall->VideoFault(1), FaultOf(c.channel1));
        // The message may arrive later than the picture, hence the wait. Each case has its own
        // pair of type and value, so an earlier event can't satisfy it.
        EXPECT_TRUE(events.WaitUntil([&](const auto& e) { return e == std::make_pair(c.type, c.value); }, 3000));
    }
}

} // namespace
