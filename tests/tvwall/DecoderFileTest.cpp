/*
 * Two independent descriptions of one decoder group are compared here: MakeGroup builds it as
 * model objects, while GroupBytes spells out the bytes that saving it must give. The tests save
 * the first and compare it with the second, or write altered bytes and load them to see what
 * survives. A field changed on one side must be changed on the other, in the order in which it is
 * written. Values that MakeDecoder does not set still appear in the bytes as the defaults of the
 * model.
 */
#include "DecoderBytes.h"
#include "WallFixture.h"

#include "tvwall/DecoderPassword.h"

#include <QFile>
#include <QFileInfo>

namespace {

// The values that tell the two decoders of the fixture apart.
struct Sample {
    const char* name;
    const char* address;
    // A seed of 0 and one of 100 give the ports 3000 and 3100, so fields of the two decoders
    // cannot be swapped unnoticed.
    int seed; // added to the numeric fields
};

// The second name is not ASCII, so the text encoding is checked as well.
const Sample kSamples[] = {{"Hall", "10.1.0.50", 0}, {"大厅", "10.1.0.51", 100}};

std::unique_ptr<CTermDecoder> MakeDecoder(const Sample& sample)
{
    auto decoder = std::make_unique<CTermDecoder>();
    CTermDecoder& d = *decoder;
    d.m_strName = QString::fromUtf8(sample.name);
    d.m_strAddress = QString::fromLatin1(sample.address);
    d.m_strSubnetMask = QStringLiteral("255.255.255.0");
    d.m_nPort = 3000 + sample.seed;
    d.m_nSearchValue = 4 + sample.seed;
    d.m_nReserved1 = 11;
    d.m_nReserved2 = 12;
    d.m_strUser = QStringLiteral("admin");
    d.m_strPassword = QStringLiteral("pw%1").arg(sample.seed);
    d.m_nVideoStandard = 0;
    d.m_nBaudRate = 9600;
    d.m_nStopBits = 1;
    d.m_nDataBits = 8;
    d.m_nParity = 2;
    d.m_strDns = QStringLiteral("10.1.0.2");
    d.m_strDdnsAddress = QStringLiteral("ddns");
    d.m_nDdnsPort = 3100;
    d.m_strMac = QStringLiteral("00-1A-2B-3C-4D-5E");
    d.m_bTimedRestart = 1;
    d.m_nRestartInterval = 48;
    d.m_strSearchText = QStringLiteral("st");
    d.m_nSecondPort = 2001;
    d.m_nThirdPort = 3001;
    d.m_strGateway = QStringLiteral("10.1.0.1");
    d.m_strDeviceText = QStringLiteral("DEC");
    d.m_nDecodingCapacity = 32 + sample.seed;
    d.m_nDeviceValue2 = 5;
    d.m_nDisplayOutputs = 2;
    d.m_nDeviceValue4 = 6;
    d.m_wCountA = 7;
    d.m_wAlarmLinkColumns = 4;
    for (int i = 0; i < 3; ++i) {
        d.m_byChannelCapability[i] = uint8_t(24);
        d.m_byChannelResolution[i] = uint8_t(3);
    }
    // The other fifteen entries keep their default, which AppendDecoder expects as -1.
    d.m_nAllowedSplits[0] = 0x3F;
    d.m_nChannelCount = 3;
    d.m_nOutputCount = 2;
    d.m_layouts[0].byPaneMap[0] = 0;
    d.m_layouts[0].byPaneMap[1] = 1;
    // Layout 0 keeps the default split of 4, so the file holds both a set value and a default one.
    d.m_layouts[1].nSplit = 1;
    d.m_layouts[1].byPaneMap[0] = 2;
    d.m_byTitleFlags[1] = 0;
    // The channels and outputs are created here from the counts, layouts and arrays above. The
    // list entries used below do not exist before this call, and values set above must be in place
    // to reach them.
    d.RebuildLists();
    d.m_listChannels[1]->m_bDecoding = 1;
    d.m_listChannels[1]->m_nServerId = 7;
    d.m_listChannels[1]->m_nCameraChannel = 1;
    d.m_listChannels[1]->m_strServerName = QStringLiteral("Gate");
    d.m_listChannels[1]->m_bListening[1] = 1;
    d.m_listOutputs[0]->m_bPlaced = 1;
    d.m_listOutputs[0]->m_nX = 20 + sample.seed;
    d.m_listOutputs[0]->m_nSelectedPane = 1;
    return decoder;
}

// Writes only the decoder's own fields; GroupBytes adds the channel and output lists after them.
// The password is passed through Protect again, so the comparison holds only while equal input
// gives equal protected text.
void AppendDecoder(DecoderBytes& b, const Sample& sample)
{
    b.Str(QString::fromUtf8(sample.name)).Str(QString::fromLatin1(sample.address)).Str("255.255.255.0");
    b.Int(3000 + sample.seed).Int(4 + sample.seed).Int(11).Int(12);
    b.Str("admin").Str(DecoderPassword::Protect(QStringLiteral("pw%1").arg(sample.seed)));
    // The three ones after the leading 0 are defaults; the 0 and the last four numbers are set in
    // MakeDecoder.
    b.Int(0).Int(1).Int(1).Int(1).Int(9600).Int(1).Int(8).Int(2);
    b.Str("10.1.0.2").Str("ddns").Int(3100).Str("00-1A-2B-3C-4D-5E");
    b.Int(1).Int(48);
    b.Str("st").Int(2001).Int(3001).Str("10.1.0.1").Str("DEC");
    b.Int(32 + sample.seed).Int(5).Int(2).Int(6).Word(7).Word(4);
    // The three arrays are interleaved by slot, not written one after another: slot 0 gives 24,
    // 0x3F, 3, slots 1 and 2 give 24, -1, 3, and the rest give 0, -1, 0.
    for (int i = 0; i < 16; ++i)
        b.Byte(i < 3 ? 24 : 0).Int(i == 0 ? 0x3F : -1).Byte(i < 3 ? 3 : 0);
    b.Int(3).Int(2).Int(0);
    // All sixteen layouts are written, even with two outputs in use. Each is a split, sixteen pane
    // bytes and a title flag, and 0xFF marks a pane without a channel: layout 0 starts 0, 1, 0xFF
    // and layout 1 starts 2, 0xFF.
    for (int j = 0; j < 16; ++j) {
        b.Int(j == 1 ? 1 : 4);
        for (int k = 0; k < 16; ++k)
            b.Byte(j == 0 && k < 2 ? k : j == 1 && k == 0 ? 2 : 0xFF);
        b.Byte(j == 1 ? 0 : 1);
    }
}

// Only channel 1 was given a camera in MakeDecoder, so the others show the defaults. The 24 and 3
// are the decoder's array values, copied by RebuildLists.
void AppendChannel(DecoderBytes& b, int index)
{
    const bool assigned = index == 1;
    b.Int(0).Int(assigned ? 1 : 0).Int(0).Int(-1).Str(QStringLiteral("通道%1").arg(index + 1)).Int(index).Int(0);
    b.Int(24).Int(3).Int(assigned ? 1 : 0).Int(assigned ? 7 : 0).Str(assigned ? "Gate" : "");
    for (int o = 0; o < 16; ++o)
        b.Int(assigned && o == 1 ? 1 : 0);
}

// Output 0 carries the placement, with x at 20 for the first decoder and 120 for the second. Split
// and pane bytes repeat those of the layout with the same number.
void AppendOutput(DecoderBytes& b, int number, int seed)
{
    b.Int(150).Int(150).Int(number == 0 ? 20 + seed : 0).Int(0).Str(QStringLiteral("输出%1").arg(number + 1));
    b.Int(number).Int(number == 1 ? 1 : 4).Int(number == 0 ? 1 : 0).Int(1).Int(0).Int(number == 0 ? 1 : -1);
    for (int k = 0; k < 16; ++k)
        b.Byte(number == 0 && k < 2 ? k : number == 1 && k == 0 ? 2 : 0xFF);
    for (int k = 0; k < 16; ++k)
        b.Byte(k < 3 ? 3 : 0);
}

void MakeGroup(CDeCoderGroup& group)
{
    // The numbers here differ from the defaults 0, 0, 50 and 200, so a field that is not saved or
    // loaded shows up.
    group.m_nRemovalCounter = -2;
    group.m_nHScroll = 5;
    group.m_nVScroll = 60;
    group.m_nWallExtent = 300;
    auto rule = std::make_unique<DECODER_ALARM_LINK>();
    rule->nOutput = 1;
    rule->nPane = 2;
    rule->strMac = QStringLiteral("00-1A-2B-3C-4D-5E");
    rule->bEnlarge = 1;
    rule->cameras.push_back(std::make_unique<DECODER_ALARM_LINK_CAMERA>(DECODER_ALARM_LINK_CAMERA{7, 0, 3}));
    rule->cameras.push_back(std::make_unique<DECODER_ALARM_LINK_CAMERA>(DECODER_ALARM_LINK_CAMERA{7, 1, 16}));
    group.m_vecAlarmLinks.push_back(std::move(rule));
    for (const Sample& sample : kSamples)
        group.AddDecoder(MakeDecoder(sample));
}

// Two decoders with three channels and two outputs each: the second decoder
// and every later channel and output refer to the classes written first.
QByteArray GroupBytes()
{
    DecoderBytes b;
    b.Int(-15).Int(1).Int(-2).Int(5).Int(60).Int(300);
    // One rule: output, pane, MAC text and enlarge flag, then the count of 2 and three numbers for
    // each camera.
    b.Int(1).Int(1).Int(2).Str("00-1A-2B-3C-4D-5E").Int(1).Int(2).Int(7).Int(0).Int(3).Int(7).Int(1).Int(16);
    b.Word(2);
    // Classes and objects share one running number, starting at 1. The decoder class is 1, the
    // first decoder 2, the channel class 3, its three channels 4 to 6, and so the output class is
    // 7. Another channel in the first decoder would make that last reference 8.
    for (int d = 0; d < 2; ++d) {
        d == 0 ? b.NewClass("CTermDecoder") : b.ClassRef(1);
        AppendDecoder(b, kSamples[d]);
        b.Word(3);
        for (int c = 0; c < 3; ++c) {
            d == 0 && c == 0 ? b.NewClass("CTermDecChan") : b.ClassRef(3);
            AppendChannel(b, c);
        }
        b.Word(2);
        for (int o = 0; o < 2; ++o) {
            d == 0 && o == 0 ? b.NewClass("CTermDecVOut") : b.ClassRef(7);
            AppendOutput(b, o, kSamples[d].seed);
        }
    }
    return b.Data();
}

class DecoderFileTest : public WallTest {
protected:
    QString File() const { return m_folder.File(QStringLiteral("decoder.cfg")); }
    // Load keeps a file it could not read under this name, so its existence tells the tests that
    // loading failed.
    QString BadFile() const { return File() + QStringLiteral(".bad"); }
};

// A new group is written as its header, no rules and no decoders.
TEST_F(DecoderFileTest, NewGroupIsWrittenWithItsDefaults)
{
    CDeCoderGroup group;
    group.Save(File());
    const QByteArray expected = DecoderBytes().Int(-15).Int(1).Int(0).Int(0).Int(50).Int(200).Int(0).Word(0).Data();
    EXPECT_EQ(m_folder.Read(QStringLiteral("decoder.cfg")).toHex(), expected.toHex());
    // The mask leaves only the group and other bits, and none may be set: the file holds logins
    // and is for its owner alone.
    EXPECT_EQ(QFileInfo(File()).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup |
                                                 QFile::WriteOther),
              QFile::Permissions());
}

// The whole model is written byte for byte as the layout gives it, and
// read back to the same bytes.
TEST_F(DecoderFileTest, GroupIsWrittenByteForByteAndReadBack)
{
    CDeCoderGroup group;
    MakeGroup(group);
    group.Save(File());
    const QByteArray expected = GroupBytes();
    ASSERT_EQ(m_folder.Read(QStringLiteral("decoder.cfg")).toHex(), expected.toHex());

    CDeCoderGroup read;
    read.Load(File());
    ASSERT_EQ(read.m_listDecoders.size(), 2u);
    EXPECT_EQ(read.m_nRemovalCounter, -2);
    EXPECT_EQ(read.m_nHScroll, 5);
    EXPECT_EQ(read.m_nVScroll, 60);
    ASSERT_EQ(read.m_vecAlarmLinks.size(), 1u);
    EXPECT_EQ(read.m_vecAlarmLinks[0]->cameras[1]->nAlarmMask, 16);
    const CTermDecoder& second = *read.m_listDecoders[1];
    EXPECT_EQ(second.m_strName, QStringLiteral("大厅"));
    EXPECT_EQ(second.m_strPassword, QStringLiteral("pw100"));
    // Owner pointers are not in the file, so loading has to set them again.
    EXPECT_EQ(second.m_listChannels[1]->m_pOwner, &second);
    EXPECT_EQ(second.m_listOutputs[1]->m_pOwner, &second);
    EXPECT_FALSE(QFileInfo::exists(BadFile()));
    read.Save(File());
    EXPECT_EQ(m_folder.Read(QStringLiteral("decoder.cfg")).toHex(), expected.toHex());
}

// The password never stands in the file in clear; a clear one of an older
// file is read as it stands.
TEST_F(DecoderFileTest, PasswordIsProtectedAndAClearOneIsAccepted)
{
    EXPECT_FALSE(GroupBytes().contains("pw100"));
    QByteArray older = GroupBytes();
    const QByteArray stored = TextCodec::Encode(DecoderPassword::Protect(QStringLiteral("pw0")));
    // The length byte is part of the search because the replacement has another length; with the
    // old one left in place, everything after it would be misread.
    const qsizetype at = older.indexOf(char(stored.size()) + stored);
    ASSERT_GT(at, 0);
    older.replace(at, stored.size() + 1, QByteArray("\x05plain"));
    m_folder.Write(QStringLiteral("decoder.cfg"), older);
    CDeCoderGroup read;
    read.Load(File());
    ASSERT_EQ(read.m_listDecoders.size(), 2u);
    EXPECT_EQ(read.m_listDecoders[0]->m_strPassword, QStringLiteral("plain"));
    // Text that has the prefix but cannot be decoded comes back unchanged.
    EXPECT_EQ(DecoderPassword::Unprotect(QStringLiteral("{QVP}zz")), QStringLiteral("{QVP}zz"));
}

// A file that is not a decoder file (or too short to tell) loads nothing
// and is kept aside; the next save writes a good file.
TEST_F(DecoderFileTest, ForeignOrShortFileLeavesTheDefaults)
{
    // The explicit lengths are needed, as a plain C string would end at the first zero byte.
    for (const QByteArray& bytes : {QByteArray("\x01\x00\x00\x00", 4) + GroupBytes().mid(4), QByteArray("\xF1\xFF", 2)}) {
        m_folder.Write(QStringLiteral("decoder.cfg"), bytes);
        CDeCoderGroup group;
        group.Load(File());
        EXPECT_TRUE(group.m_listDecoders.empty());
        EXPECT_EQ(group.m_nVScroll, 50);
        EXPECT_EQ(group.m_nWallExtent, 200);
        EXPECT_EQ(m_folder.Read(QStringLiteral("decoder.cfg.bad")), bytes);
        // A copy left from this pass would satisfy the check of the next one.
        QFile::remove(m_folder.File(QStringLiteral("decoder.cfg.bad")));
        group.Save(File());
        CDeCoderGroup again;
        again.Load(File());
        EXPECT_EQ(m_folder.Read(QStringLiteral("decoder.cfg")).left(4), QByteArray("\xF1\xFF\xFF\xFF", 4));
    }
    CDeCoderGroup missing;
    missing.Load(m_folder.File(QStringLiteral("none.cfg")));
    EXPECT_FALSE(QFileInfo::exists(m_folder.File(QStringLiteral("none.cfg"))));
}

// Every truncation and every single-byte corruption fails cleanly: a
// damaged file drops its decoders (removal counter 0) and is kept aside;
// one that still reads gives decoders that own their channels.
TEST_F(DecoderFileTest, DamagedFilesFailCleanly)
{
    const QByteArray good = GroupBytes();
    // A failed ASSERT returns from this lambda only, so the loops below go on with the next length
    // or position.
    const auto check = [&](const QByteArray& bytes, bool mustFail) {
        // Must go first, since a leftover from an earlier call would count as a failure of this
        // one.
        QFile::remove(BadFile());
        m_folder.Write(QStringLiteral("decoder.cfg"), bytes);
        CDeCoderGroup group;
        group.Load(File());
        const bool failed = QFileInfo::exists(BadFile());
        if (mustFail) {
            ASSERT_TRUE(failed);
        }
        if (failed) {
            ASSERT_TRUE(group.m_listDecoders.empty());
            ASSERT_EQ(group.m_nRemovalCounter, 0);
            ASSERT_EQ(group.m_nFormatTag, -15);
        }
        for (const auto& decoder : group.m_listDecoders) {
            for (const auto& channel : decoder->m_listChannels)
                ASSERT_EQ(channel->m_pOwner, decoder.get());
        }
    };
    for (qsizetype length = 0; length < good.size(); ++length) {
        SCOPED_TRACE(length);
        check(good.left(length), true);
    }
    for (qsizetype at = 0; at < good.size(); ++at) {
        SCOPED_TRACE(at);
        QByteArray bytes = good;
        // Inverting all eight bits always changes the byte, for example 0x05 to 0xFA. Some
        // changes, such as one inside a number, can still read well, so failure is not demanded.
        bytes[at] = char(~bytes[at]);
        check(bytes, false);
    }
}

// A failure after the header and rules keeps them; a class of another
// schema is a damaged file.
TEST_F(DecoderFileTest, FailureKeepsWhatWasReadBeforeTheDecoders)
{
    QByteArray bytes = GroupBytes();
    // The schema word and the name length word, two bytes each, stand before the class name, so
    // its low byte is four back. The first decoder's fields have been read by then, yet that
    // decoder is dropped too.
    const qsizetype schema = bytes.indexOf("CTermDecChan") - 4;
    bytes[schema] = 1;
    m_folder.Write(QStringLiteral("decoder.cfg"), bytes);
    CDeCoderGroup group;
    group.Load(File());
    EXPECT_TRUE(group.m_listDecoders.empty());
    EXPECT_EQ(group.m_nRemovalCounter, 0);
    EXPECT_EQ(group.m_nHScroll, 5);
    EXPECT_EQ(group.m_nWallExtent, 300);
    EXPECT_EQ(group.m_vecAlarmLinks.size(), 1u);
    EXPECT_EQ(m_folder.Read(QStringLiteral("decoder.cfg.bad")), bytes);
}

// While the program exits to restart, saving leaves the file alone.
TEST_F(DecoderFileTest, NoSaveWhileExitingToRestart)
{
    CDeCoderGroup::SetExitingForRestart(true);
    CDeCoderGroup group;
    group.Save(File());
    // The flag is static and would stop saving in later tests, so it is reset before the check.
    CDeCoderGroup::SetExitingForRestart(false);
    EXPECT_FALSE(QFileInfo::exists(File()));
}

} // namespace
