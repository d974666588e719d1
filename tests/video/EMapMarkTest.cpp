/*
 * Checks which map items a channel marks when it closes, loses its link, clears its alarms or
 * reads its outputs. The camera's item pointers are aimed at a recording fake, the channel is
 * opened, and one operation runs on it. Comparing the whole recorded map catches both missing and
 * extra marks.
 */
#include "ChannelFixture.h"

#include "video/IEMapMarks.h"

#include "platform/ravelink/Ravelink.h"
#include "platform/sim/SimServer.h"
#include "platform/sim/SimSite.h"

#include <map>

namespace {
// Item k of a camera: 0 the device, 1-16 the inputs, 17-20 the outputs.
constexpr int kItems = 21;
constexpr int kFirstOutput = 17;
// This is an item number: input i is item i + 1, so 5 leaves out the input with index 4.
constexpr int kMissingInput = 5; // input item 4 is not on the map

class FakeMarks : public IEMapMarks {
public:
    // The pointer is only a token for byte k of m_items and must not be dereferenced; SetMark
    // subtracts the array's start to get k back.
    CVexoEMapDev* Item(int k) { return reinterpret_cast<CVexoEMapDev*>(&m_items[k]); }
    void SetMark(CVexoEMapDev* item, int value) override {
        marks[static_cast<int>(reinterpret_cast<char*>(item) - m_items)] = value;
    }
    std::map<int, int> marks; // item -> last value

private:
    char m_items[kItems] = {};
};

// The range excludes to and skips the missing input: Marks(0, 17, 0) holds 16 entries, items 0 to
// 4 and 6 to 16.
std::map<int, int> Marks(int from, int to, int value) {
    std::map<int, int> marks;
    for (int k = from; k < to; ++k) {
        if (k != kMissingInput)
            marks[k] = value;
    }
    return marks;
}

struct MarkCase {
    const char* name;
    std::function<void(CVideoChannel&)> act;
    std::map<int, int> expected;
};
} // namespace

class EMapMarkTest : public ChannelTest, public ::testing::WithParamInterface<MarkCase> {};

// Each operation marks exactly its items of the camera; items not on the
// map are skipped.
TEST_P(EMapMarkTest, MarksTheCamerasItems) {
    FakeMarks fake;
    CTermCamera* camera = Camera(QStringLiteral("Gate"), 0);
    camera->m_pEMapItem = fake.Item(0);
    for (int i = 0; i < CTermCamera::kInputs; ++i)
        camera->m_pEMapInputs[i] = i + 1 == kMissingInput ? nullptr : fake.Item(i + 1);
    for (int j = 0; j < CTermCamera::kEMapOutputs; ++j)
        camera->m_pEMapOutputs[j] = fake.Item(kFirstOutput + j);
    CVideoChannel* channel = Channel(QStringLiteral("Gate"), 0);
    channel->SetEMapMarks(&fake);
    ASSERT_TRUE(OpenAndWait(channel));
    // Marks made while opening are dropped, so only those of the tested operation are compared.
    fake.marks.clear();
    GetParam().act(*channel);
    EXPECT_EQ(fake.marks, GetParam().expected);
    // The fake is a local object, so the channel is closed and detached from it before it goes out
    // of scope.
    channel->OpenChannel(false, false);
    channel->SetEMapMarks(nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, EMapMarkTest,
    ::testing::Values(
        MarkCase{"close", [](CVideoChannel& c) { c.OpenChannel(false, true); }, Marks(0, kItems, 0)},
        MarkCase{"link_lost", [](CVideoChannel& c) { c.OnLinkEvent(RAVEL_LINK_LOST); },
                 Marks(kFirstOutput, kItems, 0)},
        MarkCase{"clear_alarm", [](CVideoChannel& c) { c.ClearAlarm(); }, Marks(0, kFirstOutput, 0)},
        MarkCase{"read_outputs",
                 [](CVideoChannel& c) {
                     // Output 2 is item 17 + 2 = 19. The outputs that are off must be marked 0 as
                     // well, not left out.
                     CSimSite::Instance().Server(QStringLiteral("Gate"))->SetOutput(2, true);
                     ASSERT_TRUE(c.ReadAlarmOutputs());
                 },
                 std::map<int, int>{{17, 0}, {18, 0}, {19, 1}, {20, 0}}}),
    [](const ::testing::TestParamInfo<MarkCase>& info) { return std::string(info.param.name); });
