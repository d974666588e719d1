#include "WallFixture.h"

#include "tvwall/DecoderKeypad.h"
#include "tvwall/DlgDecorderMaxPos.h"
#include "tvwall/WallAlarmPending.h"
#include "tvwall/WallLayout.h"
#include "tvwall/WallLinkRules.h"
#include "tvwall/WallPanelStatus.h"

#include <map>

namespace {

using WallLogicTest = WallTest;

// A 4-channel decoder whose output shows the split with channel k in pane k.
std::unique_ptr<CTermDecoder> Decoder(int split)
{
    auto decoder = std::make_unique<CTermDecoder>();
    decoder->m_strName = QStringLiteral("WallA");
    decoder->m_byChannelResolution.fill(16);
    decoder->RebuildChannels(4);
    decoder->RebuildOutputs(1);
    CTermDecVOut& output = *decoder->m_listOutputs[0];
    output.m_nSplit = split;
    for (int pane = 0; pane < 4; ++pane)
        output.m_byPaneMap[size_t(pane)] = uint8_t(pane);
    output.m_byResolution.fill(16);
    return decoder;
}

std::map<int, QRect> Places(int split, int w, int h)
{
    std::map<int, QRect> places;
    for (const WallLayout::PanePlace& place : WallLayout::PanePlaces(split, w, h))
        places[place.pane] = place.rect;
    return places;
}

// Rule: the 6 and 8 layouts number the small panes clockwise around the
// large pane 0 (down the right column, then right to left along the
// bottom); splits other than 4, 6, 8, 9 show pane 0 alone. Divisions
// truncate; the pane area is (5, 5, w - 8, h - 30).
TEST_F(WallLogicTest, PaneLayouts)
{
    struct Case {
        int split;
        size_t panes;
        int pane;
        QRect rect;
    } cases[] = {
        {4, 4, 3, QRect(5 + 150, 5 + 85, 150, 85)},   // W 300, H 170
        {6, 6, 0, QRect(5, 5, 200, 112)},             // a 100, b 56
        {6, 6, 3, QRect(5 + 200, 5 + 112, 100, 56)},  // bottom right
        {6, 6, 5, QRect(5, 5 + 112, 100, 56)},        // bottom left
        {6, 6, 4, QRect(5 + 100, 5 + 112, 100, 56)},
        {8, 8, 0, QRect(5, 5, 225, 126)},             // a 75, b 42
        {8, 8, 4, QRect(5 + 225, 5 + 126, 75, 42)},   // bottom right
        {8, 8, 7, QRect(5, 5 + 126, 75, 42)},
        {8, 8, 5, QRect(5 + 150, 5 + 126, 75, 42)},
        {9, 9, 5, QRect(5 + 200, 5 + 56, 100, 56)},
        {1, 1, 0, QRect(5, 5, 300, 170)},
        {16, 1, 0, QRect(5, 5, 300, 170)},
    };
    for (const Case& c : cases) {
        const std::map<int, QRect> places = Places(c.split, 308, 200);
        EXPECT_EQ(places.size(), c.panes) << c.split;
        EXPECT_EQ(places.at(c.pane), c.rect) << c.split << " pane " << c.pane;
    }
    EXPECT_EQ(WallLayout::MaximisedRect(308, 200), QRect(5, 5, 298, 170));
}

// Rule: a pane is in use when it maps a channel whose resolution code on
// the output is set, or the decoder generated the layout.
TEST_F(WallLogicTest, PaneInUse)
{
    std::unique_ptr<CTermDecoder> decoder = Decoder(4);
    CTermDecVOut& output = *decoder->m_listOutputs[0];
    output.m_byPaneMap[1] = 0xFF;
    output.m_byResolution[2] = 0;
    EXPECT_TRUE(WallLayout::PaneInUse(output, 0));
    EXPECT_FALSE(WallLayout::PaneInUse(output, 1));
    EXPECT_FALSE(WallLayout::PaneInUse(output, 2));
    EXPECT_FALSE(WallLayout::PaneInUse(output, -1));
    EXPECT_FALSE(WallLayout::PaneInUse(output, 16));
    decoder->m_bLayoutGenerated = 1;
    EXPECT_TRUE(WallLayout::PaneInUse(output, 2));
    EXPECT_FALSE(WallLayout::PaneInUse(output, 1));
}

// Rule: the texts for the decoder state differ between a refresh and a
// connection change for states 3 and 4.
TEST_F(WallLogicTest, StateTexts)
{
    struct Case {
        int state;
        QString refresh;
        QString change;
    } cases[] = {
        {0, QStringLiteral("已断开,自动重连....."), QStringLiteral("已断开,自动重连.....")},
        {1, QStringLiteral("连接中......"), QStringLiteral("连接中......")},
        {2, QStringLiteral("已连接"), QStringLiteral("已连接")},
        {3, QStringLiteral("连接失败"), QStringLiteral("连接失败")},
        {4, QStringLiteral("连接失败"), QString()},
        {7, QStringLiteral("连接失败"), QStringLiteral("连接失败")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WallLayout::RefreshStateText(c.state), c.refresh) << c.state;
        EXPECT_EQ(WallLayout::ConnectStateText(c.state), c.change) << c.state;
    }
}

// Rule: the alarm timer starts 50 ms after the record, at most once a
// second from the window's creation; a record inside the second waits for
// the rest of it, a newer one replaces it, and nothing is left pending.
TEST_F(WallLogicTest, AlarmTimerSpacing)
{
    TVWALL_ALARM_LINK_MSG record;
    record.nRuleMask = 2;
    CWallAlarmPending pending(10000);
    EXPECT_EQ(pending.Arm(10100), -1); // nothing pending
    pending.Set(record);
    EXPECT_EQ(pending.Arm(10400), 600 + 50); // inside the creation's second
    record.nPane = 3;
    pending.Set(record);
    EXPECT_EQ(pending.Arm(10500), -1); // the running timer takes the newer one
    ASSERT_TRUE(pending.Take().has_value());
    EXPECT_FALSE(pending.Take().has_value());

    record.nPane = 4;
    pending.Set(record);
    EXPECT_EQ(pending.Arm(12000), 50); // a second after the last start
    EXPECT_EQ(pending.Take()->nPane, 4);
    pending.Set(record);
    EXPECT_EQ(pending.Arm(12300), 700 + 50);

    TVWALL_ALARM_LINK_MSG empty;
    CWallAlarmPending none(0);
    none.Set(empty); // a record without alarm mask is not pending
    EXPECT_EQ(none.Arm(5000), -1);
}

// Rule: click keys send their key once; held keys send the code when
// pressed and key 82 with the code when released; other ids send nothing.
TEST_F(WallLogicTest, KeypadKeys)
{
    using DecoderKeypad::KEY_SEND;
    EXPECT_EQ(DecoderKeypad::Clicked(1361), (KEY_SEND{5, 0}));
    EXPECT_EQ(DecoderKeypad::Clicked(1368), (KEY_SEND{10, 0}));
    EXPECT_EQ(DecoderKeypad::Clicked(1370), (KEY_SEND{25, 0}));
    EXPECT_FALSE(DecoderKeypad::Pressed(1361));
    EXPECT_EQ(DecoderKeypad::Pressed(1231), (KEY_SEND{13, 0}));
    EXPECT_EQ(DecoderKeypad::Released(1231), (KEY_SEND{82, 13}));
    EXPECT_EQ(DecoderKeypad::Released(1380), (KEY_SEND{82, 32}));
    EXPECT_FALSE(DecoderKeypad::Clicked(1231));
    EXPECT_FALSE(DecoderKeypad::Clicked(4242));
    EXPECT_FALSE(DecoderKeypad::Released(4242));
}

// Rule: the panel names decoder, output and channel; play/stop and
// loop/loop stop follow the channel when its pane is in use, else all four
// are off; the audio icon follows the channel's flag for this output.
TEST_F(WallLogicTest, PanelStatus)
{
    std::unique_ptr<CTermDecoder> decoder = Decoder(4);
    CTermDecVOut& output = *decoder->m_listOutputs[0];
    output.m_strName = QStringLiteral("Out1");
    decoder->m_listChannels[1]->m_bDecoding = 1;
    decoder->m_listChannels[1]->m_bListening[0] = 1;
    output.m_byResolution[2] = 0;

    const WALL_PANEL_STATUS none = ComputePanelStatus(output, -1);
    EXPECT_EQ(none.label, QStringLiteral(" 当前解码器:WallA->Out1"));
    EXPECT_FALSE(none.play || none.stop || none.loop || none.loopStop || none.audioKnown);

    const WALL_PANEL_STATUS decoding = ComputePanelStatus(output, 1);
    EXPECT_EQ(decoding.label, QStringLiteral(" 当前解码器:WallA->Out1->通道2"));
    EXPECT_FALSE(decoding.play);
    EXPECT_TRUE(decoding.stop);
    EXPECT_TRUE(decoding.loop);
    EXPECT_FALSE(decoding.loopStop);
    EXPECT_TRUE(decoding.audioKnown && decoding.audioOn);

    const WALL_PANEL_STATUS idle = ComputePanelStatus(output, 0);
    EXPECT_TRUE(idle.play && !idle.stop && !idle.audioOn);

    const WALL_PANEL_STATUS unused = ComputePanelStatus(output, 2);
    EXPECT_EQ(unused.label, QStringLiteral(" 当前解码器:WallA->Out1->通道3"));
    EXPECT_FALSE(unused.play || unused.stop || unused.loop || unused.loopStop);
}

// Rule: the channels read the group's rules as they are stored.
TEST_F(WallLogicTest, LinkRulesForTheChannels)
{
    CDeCoderGroup group;
    auto link = std::make_unique<DECODER_ALARM_LINK>();
    link->nOutput = 1;
    link->nPane = 2;
    link->strMac = QStringLiteral("00-1A-2B-3C-4D-5E");
    link->bEnlarge = 1;
    link->cameras.push_back(std::make_unique<DECODER_ALARM_LINK_CAMERA>(DECODER_ALARM_LINK_CAMERA{7, 1, 0x2}));
    link->cameras.push_back(std::make_unique<DECODER_ALARM_LINK_CAMERA>(DECODER_ALARM_LINK_CAMERA{7, 0, 0x7FFFF}));
    group.m_vecAlarmLinks.push_back(std::move(link));
    const std::vector<TVWALL_LINK_RULE> rules = WallLinkRules(group);
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_EQ(rules[0].nOutput, 1);
    EXPECT_EQ(rules[0].nPane, 2);
    EXPECT_EQ(rules[0].strMac, QStringLiteral("00-1A-2B-3C-4D-5E"));
    EXPECT_EQ(rules[0].bEnlarge, 1);
    ASSERT_EQ(rules[0].entries.size(), 2u);
    EXPECT_EQ(rules[0].entries[1].nChannel, 0);
    EXPECT_EQ(rules[0].entries[1].nAlarmMask, 0x7FFFF);
}

// Rule: the wall extent takes whole numbers from 50 to 10000.
TEST_F(WallLogicTest, ExtentRange)
{
    EXPECT_EQ(CDlgDecorderMaxPos::ReadExtent(QStringLiteral("300")), 300);
    EXPECT_EQ(CDlgDecorderMaxPos::ReadExtent(QStringLiteral("50")), 50);
    EXPECT_EQ(CDlgDecorderMaxPos::ReadExtent(QStringLiteral("10000")), 10000);
    EXPECT_FALSE(CDlgDecorderMaxPos::ReadExtent(QStringLiteral("10001")));
    EXPECT_FALSE(CDlgDecorderMaxPos::ReadExtent(QStringLiteral("49")));
    EXPECT_FALSE(CDlgDecorderMaxPos::ReadExtent(QStringLiteral("3x")));
}

} // namespace
