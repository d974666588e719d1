#include "WallFixture.h"

#include "model/TermCamera.h"
#include "tvwall/DecoderParamReader.h"
#include "tvwall/DecoderSearchItem.h"

namespace {

using DecoderModelTest = WallTest;

// Channels are built up to 16, named "通道n"; outputs are named "输出n" when
// the list is built anew and "输出 n" when it is rebuilt, which keeps their
// placement and takes the decoder's allowed splits.
TEST_F(DecoderModelTest, RebuildNamesAndKeepsWhatTheWallSet)
{
    CTermDecoder decoder;
    decoder.m_byChannelResolution[2] = 16;
    decoder.m_byChannelCapability[2] = 24;
    decoder.RebuildChannels(20);
    ASSERT_EQ(decoder.m_listChannels.size(), 16u);
    EXPECT_EQ(decoder.m_listChannels[2]->m_strName, QStringLiteral("通道3"));
    EXPECT_EQ(decoder.m_listChannels[2]->m_nResolution, 16);
    EXPECT_EQ(decoder.m_listChannels[2]->m_nCapability, 24);
    EXPECT_EQ(decoder.m_listChannels[15]->m_nIndex, 15);

    decoder.m_layouts[1].nSplit = 9;
    decoder.m_nAllowedSplits[1] = 0x10;
    decoder.RebuildOutputs(2);
    ASSERT_EQ(decoder.m_listOutputs.size(), 2u);
    EXPECT_EQ(decoder.m_listOutputs[1]->m_strName, QStringLiteral("输出2"));
    EXPECT_EQ(decoder.m_listOutputs[1]->m_nSplit, 9);
    EXPECT_EQ(decoder.m_listOutputs[1]->m_nAllowedSplits, 1);
    decoder.m_listOutputs[1]->m_bPlaced = 1;
    decoder.m_listOutputs[1]->m_nX = 40;
    decoder.m_listChannels[0]->m_bDecoding = 1;
    decoder.RebuildOutputs(3);
    decoder.RebuildChannels(4);
    ASSERT_EQ(decoder.m_listOutputs.size(), 3u);
    EXPECT_EQ(decoder.m_listOutputs[1]->m_strName, QStringLiteral("输出 2"));
    EXPECT_EQ(decoder.m_listOutputs[2]->m_strName, QStringLiteral("输出 3"));
    EXPECT_EQ(decoder.m_listOutputs[1]->m_nAllowedSplits, 0x10);
    EXPECT_EQ(decoder.m_listOutputs[1]->m_nX, 40);
    EXPECT_EQ(decoder.m_listChannels.size(), 16u); // those beyond the count stay
    EXPECT_EQ(decoder.m_listChannels[0]->m_bDecoding, 1);
}

// A decoder without layout support gets four panes per output.
TEST_F(DecoderModelTest, GeneratedLayouts)
{
    struct Case {
        int channels;
        int outputs;
        int split;
        std::vector<std::vector<int>> panes; // per output
    } cases[] = {
        {8, 2, 4, {{0, 1, 2, 3}, {4, 5, 6, 7}}},
        {5, 2, 4, {{0, 1, 2, 3}, {4, 5, 6, 7}}},
        {4, 1, 4, {{0, 1, 2, 3}}},
        {1, 1, 1, {{0}}},
        {3, 0, 0, {}},
        {2, 0, 0, {}},
        {0, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channels);
        CTermDecoder decoder;
        DecoderParamReader::GenerateLayout(decoder, c.channels);
        decoder.RebuildLists();
        EXPECT_EQ(decoder.m_bLayoutGenerated, 1);
        ASSERT_EQ(decoder.m_nOutputCount, c.outputs);
        ASSERT_EQ(decoder.m_listOutputs.size(), size_t(c.outputs));
        for (int o = 0; o < c.outputs; ++o) {
            EXPECT_EQ(decoder.m_layouts[o].nSplit, c.split);
            for (size_t k = 0; k < c.panes[size_t(o)].size(); ++k)
                EXPECT_EQ(decoder.m_layouts[o].byPaneMap[k], c.panes[size_t(o)][k]);
        }
    }
    CTermDecoder five;
    DecoderParamReader::GenerateLayout(five, 5);
    five.RebuildLists();
    EXPECT_NE(five.m_listOutputs[1]->GetPaneChannel(0), nullptr);
    EXPECT_EQ(five.m_listOutputs[1]->GetPaneChannel(1), nullptr); // channel 5 does not exist
}

// An output count beyond 16 (a damaged decoder.cfg keeps it through a
// reconnect to a decoder without layout support) builds 16 outputs at most.
TEST_F(DecoderModelTest, StoredOutputCountIsBounded)
{
    for (const int stored : {17, 20}) {
        SCOPED_TRACE(stored);
        CTermDecoder decoder;
        decoder.m_nOutputCount = stored;
        DecoderParamReader::GenerateLayout(decoder, 2);
        decoder.RebuildLists();
        EXPECT_EQ(decoder.m_listOutputs.size(), 16u);
        decoder.RebuildOutputs(stored);
        EXPECT_EQ(decoder.m_listOutputs.size(), 16u);
        EXPECT_EQ(decoder.m_listOutputs[15]->m_strName, QStringLiteral("输出 16"));
    }
}

// After a new layout was stored, channels that no pane shows any more, or
// whose resolution code became 0, stop decoding; the others go on.
TEST_F(DecoderModelTest, ChannelsOutsideTheNewLayoutStop)
{
    CTermDecoder decoder;
    decoder.m_nChannelCount = 4;
    decoder.m_nOutputCount = 1;
    decoder.m_byChannelResolution = {3, 3, 3, 3};
    decoder.m_layouts[0].byPaneMap = {0, 1, 2, 3, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    decoder.RebuildLists();
    for (const auto& channel : decoder.m_listChannels)
        channel->m_bDecoding = 1;
    decoder.m_layouts[0].byPaneMap[1] = 0xFF;  // channel 1 leaves the layout
    decoder.m_byChannelResolution[2] = 0;      // channel 2 is no longer used
    decoder.StopChannelsOutsideLayout();
    std::vector<int> decoding;
    for (const auto& channel : decoder.m_listChannels)
        decoding.push_back(channel->m_bDecoding);
    EXPECT_EQ(decoding, (std::vector<int>{1, 0, 0, 1}));
    decoder.RebuildLists();
    EXPECT_EQ(decoder.m_listOutputs[0]->GetPaneChannel(1), nullptr);
}

// Binding to the device tree: a renamed server unbinds the channel, which
// keeps its ids and server name; a forced resolve binds it again.
TEST_F(DecoderModelTest, ResolveFollowsTheServerName)
{
    WallTree tree;
    CTermDecChan channel;
    channel.m_nServerId = 7;
    channel.m_nCameraChannel = 1;
    channel.m_strServerName = QStringLiteral("Gate");
    channel.ResolveCamera(false);
    EXPECT_EQ(channel.m_pCamera, tree.Camera(1));
    tree.Gate()->m_strName = QStringLiteral("North");
    channel.ResolveCamera(false);
    EXPECT_EQ(channel.m_pCamera, nullptr);
    EXPECT_EQ(channel.m_strServerName, QStringLiteral("Gate"));
    channel.ResolveCamera(true);
    EXPECT_EQ(channel.m_pCamera, tree.Camera(1));
    EXPECT_EQ(channel.m_strServerName, QStringLiteral("North"));
    channel.m_nCameraChannel = 5;
    channel.ResolveCamera(true);
    EXPECT_EQ(channel.m_pCamera, nullptr);
    EXPECT_EQ(channel.m_nServerId, 7);
}

// Lookups compare exactly; removing counts down, and a null or unknown
// decoder changes nothing.
TEST_F(DecoderModelTest, FindAndRemove)
{
    CDeCoderGroup group;
    auto a = std::make_unique<CTermDecoder>();
    a->m_strName = QStringLiteral("Hall");
    a->m_strAddress = QStringLiteral("10.0.0.1");
    CTermDecoder* added = group.AddDecoder(std::move(a));
    EXPECT_EQ(group.FindByName(QStringLiteral("Hall")), added);
    EXPECT_EQ(group.FindByName(QStringLiteral("hall")), nullptr);
    EXPECT_EQ(group.FindByAddress(QStringLiteral("10.0.0.1")), added);
    CTermDecoder stranger;
    group.RemoveDecoder(nullptr);
    group.RemoveDecoder(&stranger);
    EXPECT_EQ(group.m_nRemovalCounter, 0);
    EXPECT_EQ(group.m_listDecoders.size(), 1u);
    group.RemoveDecoder(added);
    EXPECT_EQ(group.m_nRemovalCounter, -1);
    EXPECT_TRUE(group.m_listDecoders.empty());
}

// The decode request carries the camera's server and login, cut to their
// fields with the terminator kept.
TEST_F(DecoderModelTest, CameraRequestFields)
{
    WallTree tree;
    tree.Gate()->m_strName = QString(30, QLatin1Char('N'));
    tree.Gate()->m_bDomain = 1;
    tree.Camera(1)->m_nTransport = 2;
    CTermDecChan channel;
    channel.m_nIndex = 3;
    DECODER_CAMERA_REQUEST request;
    std::memset(&request, 0x55, sizeof request);
    ASSERT_TRUE(channel.BuildCameraRequest(tree.Camera(1), &request));
    EXPECT_EQ(QByteArray(request.szServerName), QByteArray(23, 'N'));
    EXPECT_STREQ(request.szServerAddress, "10.1.0.5");
    EXPECT_EQ(request.byZero, 0);
    EXPECT_EQ(request.byDecoderChannel, 3);
    EXPECT_EQ(request.byCameraChannel, 1);
    EXPECT_EQ(request.byStreamMode, 2);
    EXPECT_EQ(request.byRegistration, 1);
    EXPECT_EQ(request.wServerPort, 5050);
    EXPECT_STREQ(request.szUser, "admin");
    EXPECT_STREQ(request.szPassword, "secret");
}

// Search answers come from the network: texts are bounded to their field
// and cleaned, and addresses must be dotted IPv4 addresses.
TEST_F(DecoderModelTest, SearchAnswersAreBoundedAndCleaned)
{
    const uint8_t mac[6] = {0, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    const QByteArray longName(300, 'x');
    const DECODER_SEARCH_ITEM item = DECODER_SEARCH_ITEM::FromAnswer(
        longName.constData(), "10.1.0.50\r\nrm", mac, 0x12001, 0x10BB8, "255.255.255.0", "../../etc", "a\tb\x01",
        "1.2.3.4.5", 0x10BB9, 4);
    EXPECT_EQ(QByteArray(item.szName), QByteArray(49, 'x'));
    EXPECT_STREQ(item.szAddress, "");
    EXPECT_STREQ(item.szSubnetMask, "255.255.255.0");
    EXPECT_STREQ(item.szGateway, "");
    EXPECT_STREQ(item.szSearchText, "ab");
    EXPECT_STREQ(item.szDns, "");
    EXPECT_EQ(item.wPort, 0x0BB8);
    EXPECT_EQ(item.wSecondPort, 0x2001);
    EXPECT_EQ(item.dwSearchValue, 4u);
    EXPECT_EQ(item.byMac[5], 0x5E);
    const DECODER_SEARCH_ITEM good = DECODER_SEARCH_ITEM::FromAnswer("大厅", "10.1.0.50", mac, 2000, 3000, "", "", "",
                                                                     "", 3000, 4);
    EXPECT_STREQ(good.szAddress, "10.1.0.50");
}

} // namespace
