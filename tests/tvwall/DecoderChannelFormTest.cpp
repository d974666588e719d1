#include "WallFixture.h"

#include "tvwall/DecoderChannelForm.h"

#include <optional>

namespace {

// A decoder of 8 channels that each decode up to 1080P, two outputs that
// allow every split, capacity as given; channels 0 and 1 at D1, output 0
// in 4 panes showing channels 0 and 1.
class DecoderChannelFormTest : public WallTest {
protected:
    void MakeDecoder(int capacity, int usedChannels = 2) {
        m_decoder.m_nChannelCount = 8;
        m_decoder.m_nOutputCount = 2;
        m_decoder.m_nDecodingCapacity = capacity;
        m_decoder.m_byChannelCapability.fill(MARROWEL_RES_1080P);
        m_decoder.m_byChannelResolution.fill(0);
        for (int i = 0; i < usedChannels; ++i)
            m_decoder.m_byChannelResolution[size_t(i)] = MARROWEL_RES_D1;
        m_decoder.m_nAllowedSplits.fill(0x3F);
        m_decoder.m_layouts[0].nSplit = 4;
        m_decoder.m_layouts[0].byPaneMap.fill(MARROWEL_EMPTY_PANE);
        m_decoder.m_layouts[0].byPaneMap[0] = 0;
        m_decoder.m_layouts[0].byPaneMap[1] = 1;
        m_decoder.RebuildLists();
    }
    static std::array<int, 8> Entries(const DecoderChannelForm& form) { return form.channelEntry; }

    CTermDecoder m_decoder;
};

// The lists show the decoder's codes up to the first unused channel, which
// is the last one that can be chosen and bounds the channels of the panes.
TEST_F(DecoderChannelFormTest, FillShowsTheChannelsInUse)
{
    MakeDecoder(16, 3);
    const DecoderChannelForm form = DecoderChannelForm::FromDecoder(m_decoder);
    EXPECT_EQ(Entries(form), (std::array<int, 8>{1, 1, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(form.channelEnabled, (std::array<bool, 8>{true, true, true, true, false, false, false, false}));
    EXPECT_EQ(form.nUsableChannels, 3);
    EXPECT_EQ(form.nOutput, 0);
    EXPECT_EQ(form.nSplitEntry, 1);
    EXPECT_EQ(form.PaneChannel(1), 1);
}

// A choice is corrected to what the order, the channel and the device
// allow, and the following channels share what is left.
TEST_F(DecoderChannelFormTest, ResolutionChoicesStayWithinTheBudget)
{
    struct Case {
        const char* rule;
        int capacity;
        uint8_t maxOfChannel1;
        int channel;
        int entry;
        std::optional<unsigned> notice;
        std::array<int, 8> entries;
        int usable;
        bool changed = true;
    } cases[] = {
        {"a channel after an unused one is refused", 16, 24, 3, 1, 640, {1, 1, 0, 0, 0, 0, 0, 0}, 2, false},
        {"1080P on channel 1 leaves D1 for channel 2", 8, 24, 0, 3, std::nullopt, {3, 1, 0, 0, 0, 0, 0, 0}, 2},
        {"D1 on channel 1 leaves 1080P for channel 2", 8, 24, 0, 1, std::nullopt, {1, 3, 0, 0, 0, 0, 0, 0}, 2},
        {"2 units left give no D1-only step", 9, 24, 0, 3, std::nullopt, {3, 0, 0, 0, 0, 0, 0, 0}, 1},
        {"a channel's maximum bounds the choice", 16, 3, 1, 3, 641, {1, 1, 3, 3, 0, 0, 0, 0}, 4},
        {"the device's capacity bounds the choice", 5, 24, 1, 3, 642, {1, 2, 1, 0, 0, 0, 0, 0}, 3},
        {"not used ends the used channels", 16, 24, 1, 0, std::nullopt, {1, 0, 0, 0, 0, 0, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        MakeDecoder(c.capacity);
        m_decoder.m_byChannelCapability[1] = c.maxOfChannel1;
        DecoderChannelForm form = DecoderChannelForm::FromDecoder(m_decoder);
        EXPECT_EQ(form.ChooseResolution(c.channel, c.entry), c.notice);
        EXPECT_EQ(Entries(form), c.entries);
        EXPECT_EQ(form.nUsableChannels, c.usable);
        EXPECT_EQ(form.bNeedsReboot, c.changed);
    }
}

// Lowering the used channels clears the panes of every output that showed
// a channel no longer usable; the model changes only on apply.
TEST_F(DecoderChannelFormTest, FewerChannelsClearTheirPanes)
{
    MakeDecoder(16);
    m_decoder.m_layouts[1].byPaneMap[0] = 1;
    m_decoder.RebuildLists();
    DecoderChannelForm form = DecoderChannelForm::FromDecoder(m_decoder);
    form.ChooseResolution(1, 0);
    EXPECT_EQ(form.PaneChannel(1), -1);
    EXPECT_EQ(form.layouts[1].byPaneMap[0], MARROWEL_EMPTY_PANE);
    EXPECT_EQ(m_decoder.m_layouts[0].byPaneMap[1], 1);
    form.ApplyTo(m_decoder);
    EXPECT_EQ(m_decoder.m_layouts[0].byPaneMap[1], MARROWEL_EMPTY_PANE);
    EXPECT_EQ(m_decoder.m_byChannelResolution[1], 0);
    EXPECT_EQ(m_decoder.m_byChannelResolution[0], MARROWEL_RES_D1);
}

// A split the output's mask refuses changes nothing; an allowed one clears
// the panes beyond it.
TEST_F(DecoderChannelFormTest, SplitChoices)
{
    MakeDecoder(16);
    m_decoder.m_nAllowedSplits[0] = 0b011; // 1 and 4 panes
    DecoderChannelForm form = DecoderChannelForm::FromDecoder(m_decoder);
    const auto before = form.layouts[0];

    EXPECT_EQ(form.ChooseSplit(4), DecoderChannelForm::kSplitRefusedText);
    EXPECT_EQ(form.layouts[0].byPaneMap, before.byPaneMap);
    EXPECT_EQ(form.layouts[0].nSplit, 4);
    EXPECT_EQ(form.nSplitEntry, 1);
    EXPECT_FALSE(form.bNeedsReboot);

    EXPECT_EQ(form.ChooseSplit(0), std::nullopt);
    EXPECT_EQ(form.Split(), 1);
    EXPECT_EQ(form.PaneChannel(0), 0);
    EXPECT_EQ(form.layouts[0].byPaneMap[1], MARROWEL_EMPTY_PANE);
    EXPECT_TRUE(form.bNeedsReboot);
}

// Selecting an output shows it as it is, a 16-pane one as 16 panes.
TEST_F(DecoderChannelFormTest, SelectingAnOutputChangesNothing)
{
    MakeDecoder(16, 8);
    m_decoder.m_layouts[1].nSplit = 16;
    for (int pane = 0; pane < 8; ++pane)
        m_decoder.m_layouts[1].byPaneMap[size_t(pane)] = uint8_t(7 - pane);
    m_decoder.RebuildLists();
    DecoderChannelForm form = DecoderChannelForm::FromDecoder(m_decoder);
    const auto layouts = form.layouts;
    form.SelectOutput(1);
    form.SelectOutput(0);
    form.SelectOutput(1);
    EXPECT_EQ(form.Split(), 16);
    EXPECT_EQ(form.nSplitEntry, 5);
    EXPECT_EQ(form.PaneChannel(0), 7);
    EXPECT_FALSE(form.bNeedsReboot);
    for (size_t i = 0; i < layouts.size(); ++i)
        EXPECT_EQ(form.layouts[i].byPaneMap, layouts[i].byPaneMap) << i;
}

// A channel shows in one pane of an output only.
TEST_F(DecoderChannelFormTest, PaneAssignment)
{
    MakeDecoder(16, 3);
    DecoderChannelForm form = DecoderChannelForm::FromDecoder(m_decoder);
    EXPECT_EQ(form.AssignPane(2, 0), -1); // channel 0 is in pane 0
    EXPECT_EQ(form.PaneChannel(2), -1);
    EXPECT_EQ(form.AssignPane(2, 2), 2);
    EXPECT_EQ(form.AssignPane(3, 3), -1); // only 3 channels are usable
    EXPECT_EQ(form.AssignPane(0, -1), -1);
    EXPECT_EQ(form.PaneChannel(0), -1);
    EXPECT_TRUE(form.bNeedsReboot);
}

// Cells of 6 and 8 panes: the big one at the top left, a column on the
// right, the bottom row numbered from the right.
TEST_F(DecoderChannelFormTest, CellPlaces)
{
    const QRect area(0, 0, 300, 300);
    const auto six = DecoderChannelForm::CellRects(6, area);
    EXPECT_EQ(six[0], QRect(0, 0, 200, 200));
    EXPECT_EQ(six[3], QRect(200, 200, 100, 100));
    EXPECT_EQ(six[5], QRect(0, 200, 100, 100));
    EXPECT_EQ(six[4], QRect(100, 200, 100, 100));
    EXPECT_TRUE(six[6].isEmpty());
    const auto eight = DecoderChannelForm::CellRects(8, QRect(0, 0, 400, 400));
    EXPECT_EQ(eight[0], QRect(0, 0, 300, 300));
    EXPECT_EQ(eight[4], QRect(300, 300, 100, 100));
    EXPECT_EQ(eight[7], QRect(0, 300, 100, 100));
    EXPECT_EQ(DecoderChannelForm::CellRects(16, area)[15], QRect(225, 225, 75, 75));
    EXPECT_EQ(DecoderChannelForm::CellRects(2, area)[0], area);
}

// The display part: the interfaces an output has, its resolutions highest
// first, and the record an apply sends.
TEST_F(DecoderChannelFormTest, DisplayRecords)
{
    MakeDecoder(16);
    DECODER_DISPLAY_PARAM& display = m_decoder.m_display[0];
    display.interfaces[0] = {};
    display.interfaces[0].byPresent = 1;
    display.interfaces[0].bySupported[8] = display.interfaces[0].bySupported[26] = 1;
    display.interfaces[0].byActive = 1;
    display.interfaces[0].byCarried = 9;
    display.interfaces[1].byPresent = 1;
    display.interfaces[1].byActive = 2;
    display.interfaces[1].byResolution = 26;
    const DecoderChannelForm form = DecoderChannelForm::FromDecoder(m_decoder);
    EXPECT_EQ(form.Interfaces(), (std::vector<int>{0, 1}));
    EXPECT_EQ(form.ActiveInterface(), 1);
    EXPECT_EQ(form.Resolutions(0), (std::vector<int>{26, 8}));
    const DECODER_DISPLAY_PARAM sent = form.DisplayWith(0, 26);
    EXPECT_EQ(sent.interfaces[0].byActive, 2);
    EXPECT_EQ(sent.interfaces[1].byActive, 1);
    EXPECT_EQ(sent.interfaces[0].byResolution, 26);
    EXPECT_EQ(sent.interfaces[0].byCarried, 9);
    EXPECT_EQ(DecoderChannelForm::DisplayResolutionName(26), QStringLiteral("1920*1080,60HZ"));
    EXPECT_EQ(DecoderChannelForm::DisplayResolutionName(42), QStringLiteral("1600*1200,25HZ"));
    EXPECT_TRUE(DecoderChannelForm::DisplayResolutionName(43).isEmpty());
}

} // namespace
