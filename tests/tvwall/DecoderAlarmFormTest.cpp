#include "DecoderSimFixture.h"

#include "tvwall/DecoderAlarmForm.h"

namespace {

using DecoderAlarmFormTest = DecoderSimTest;

// Each decoder is read and written in the format it answers: the newer
// records with video cover, or the older ones; changes of every channel go
// out, and a second read shows them.
TEST_F(DecoderAlarmFormTest, BothFormatsReadWriteAndReadBack)
{
    struct Case {
        const char* name;
        const char* address;
        int channels;
        bool newer;
        int columns;
    } cases[] = {
        {"WallA", "10.1.0.50", 4, true, 4},
        {"OldBox", "10.1.0.52", 2, false, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int handle = Connect(c.address);
        DecoderAlarmForm form = DecoderAlarmForm::Read(handle, c.channels, c.columns);
        EXPECT_EQ(form.bNewerLinkage, c.newer);
        EXPECT_EQ(form.bNewerOsd, c.newer);
        EXPECT_EQ(form.Kinds(), c.newer ? 7 : 6);
        form.Row(1, DecoderAlarmForm::kMotion)[2] = 1;
        form.linkage[1].base.bEnabled = 1;
        form.osd[DecoderAlarmForm::kInput2] = {QStringLiteral("门禁"), QStringLiteral("672"), QStringLiteral("544")};
        form.osd[DecoderAlarmForm::kCover] = {QStringLiteral("cover"), QStringLiteral("1"), QStringLiteral("510")};
        ASSERT_EQ(form.CheckFields(), std::nullopt);
        EXPECT_EQ(form.Write(handle), DecoderAlarmForm::kSetDone);

        DECODER_ALARM_LINKAGE_EX stored{};
        ASSERT_TRUE(Sim(c.name)->AlarmLinkage(1, stored));
        EXPECT_EQ(stored.base.byMotion[2], 1);
        const DecoderAlarmForm again = DecoderAlarmForm::Read(handle, c.channels, c.columns);
        EXPECT_EQ(again.Row(1, DecoderAlarmForm::kMotion)[2], 1);
        EXPECT_EQ(int(again.linkage[1].base.bEnabled), 1);
        EXPECT_EQ(again.osd[DecoderAlarmForm::kInput2].strText, QStringLiteral("门禁"));
        EXPECT_EQ(again.osd[DecoderAlarmForm::kInput2].strX, QStringLiteral("672"));
        EXPECT_EQ(int(Sim(c.name)->AlarmOsd().blocks[6].wY), c.newer ? 510 : 520); // the older record has no cover block
    }
}

// X beyond 672, Y outside 510-544 and a text over 30 characters stop the
// set before anything is written.
TEST_F(DecoderAlarmFormTest, FieldChecks)
{
    struct Case {
        int row;
        DecoderAlarmForm::OsdRow osd;
        int control;
    } cases[] = {
        {0, {QString(), QStringLiteral("673"), QStringLiteral("520")}, 1094},
        {5, {QString(), QStringLiteral("0"), QStringLiteral("509")}, 1113},
        {6, {QString(31, QLatin1Char('x')), QStringLiteral("0"), QStringLiteral("520")}, 1093},
        {3, {QString(30, QLatin1Char('x')), QStringLiteral("0"), QStringLiteral("520")}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        DecoderAlarmForm form;
        for (auto& row : form.osd)
            row = {QString(), QStringLiteral("0"), QStringLiteral("520")};
        form.osd[size_t(c.row)] = c.osd;
        const std::optional<FIELD_ERROR> error = form.CheckFields();
        EXPECT_EQ(error ? error->nControl : 0, c.control);
    }
}

// The format comes from channel 0 alone; a channel whose read failed is not
// written; write failures stop with their texts.
TEST_F(DecoderAlarmFormTest, UnreadChannelsAndFailedWrites)
{
    const int handle = Connect("10.1.0.50");
    // Channel 5 does not exist on the box: its read fails.
    DecoderAlarmForm form = DecoderAlarmForm::Read(handle, 6, 4);
    EXPECT_TRUE(form.bNewerLinkage);
    EXPECT_TRUE(form.readOk[3]);
    EXPECT_FALSE(form.readOk[5]);
    for (auto& row : form.osd)
        row = {QString(), QStringLiteral("0"), QStringLiteral("520")};
    EXPECT_EQ(form.Write(handle), DecoderAlarmForm::kSetDone);

    Sim("WallA")->FailWrites({QStringLiteral("MarrowelSetAlarmLinkageEx")});
    EXPECT_EQ(form.Write(handle), DecoderAlarmForm::kLinkageFailed);
    Sim("WallA")->FailWrites({QStringLiteral("MarrowelSetAlarmOsdEx")});
    EXPECT_EQ(form.Write(handle), DecoderAlarmForm::kOsdFailed);
}

} // namespace
