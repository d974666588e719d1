/*
 * The form for a channel's camera loop is tested against a simulated decoder: rows are read
 * through a connection handle, edited in memory and written back. Nothing reaches the decoder
 * before Write, so the tests read the loop again to see what was stored.
 */
#include "DecoderSimFixture.h"

#include "common/TextCodec.h"
#include "model/TermCamera.h"
#include "tvwall/DecoderLoopForm.h"

namespace {

using DecoderLoopFormTest = DecoderSimTest;

// The field has a fixed size, so its length is passed along with it.
QString Text(const DecoderLoopForm::Row& row)
{
    return TextCodec::DecodeField(row.entry.szDisplayText, int(sizeof row.entry.szDisplayText));
}

// The dwell edit while typing and when it loses the focus.
TEST_F(DecoderLoopFormTest, DwellEditing)
{
    struct Case {
        const char* typed;
        const char* shown;
        const char* left;
    } cases[] = {
        {"2000", "1800", "1800"}, {"-3", "5", "5"}, {"0", "", "5"}, {"4", "4", "5"}, {"30", "30", "30"},
    };
    // The filtered text feeds the second step, as in the dialog. A 4 may stand while typing
    // because it can become 45, but on leaving it is raised to 5.
    for (const Case& c : cases) {
        const QString shown = DecoderLoopForm::FilterDwell(QString::fromLatin1(c.typed));
        EXPECT_EQ(shown, QString::fromLatin1(c.shown)) << c.typed;
        EXPECT_EQ(DecoderLoopForm::DwellOnLeave(shown), QString::fromLatin1(c.left)) << c.typed;
    }
}

// Rows come from the tree's cameras, move within the list and replace the
// decoder's loop as a whole.
TEST_F(DecoderLoopFormTest, RowsReplaceTheLoop)
{
    WallTree tree;
    tree.Gate()->m_strName = QStringLiteral("GateServerWithALongName");
    const int handle = Connect("10.1.0.50");
    std::optional<DecoderLoopForm> form = DecoderLoopForm::Read(handle, 1);
    ASSERT_TRUE(form);
    ASSERT_EQ(form->rows.size(), 1u); // the site's loop on channel 1
    form->Add(*tree.Camera(0));
    form->Add(*tree.Camera(1));
    EXPECT_EQ(Text(form->rows[1]), QStringLiteral("GateServerWithALongName"));
    EXPECT_EQ(int(form->rows[1].entry.wServerPort), 5050);
    EXPECT_EQ(form->rows[2].entry.byCameraChannel, 1);
    // The moves return the row's new index, and a row at either end stays.
    EXPECT_EQ(form->MoveUp(0), 0);
    EXPECT_EQ(form->MoveDown(2), 2);
    EXPECT_EQ(form->MoveUp(2), 1);
    form->rows[0].strDwell = QStringLiteral("30");
    // After the move the order is site row, camera 1, camera 0. Index 2 is given twice but removes
    // only camera 0, which leaves two rows.
    form->Remove({2, 2});
    EXPECT_EQ(form->Write(handle), 0u);

    const std::optional<DecoderLoopForm> again = DecoderLoopForm::Read(handle, 1);
    ASSERT_TRUE(again);
    ASSERT_EQ(again->rows.size(), 2u);
    EXPECT_EQ(again->rows[0].strDwell, QStringLiteral("30"));
    EXPECT_EQ(again->rows[1].entry.byCameraChannel, 1);
    EXPECT_EQ(int(again->rows[1].entry.wThree), 3);
}

// A refused entry is reported; the rows stay for another try.
TEST_F(DecoderLoopFormTest, FailedWriteKeepsTheRows)
{
    WallTree tree;
    const int handle = Connect("10.1.0.50");
    std::optional<DecoderLoopForm> form = DecoderLoopForm::Read(handle, 0);
    ASSERT_TRUE(form);
    form->Add(*tree.Camera(0));
    Sim("WallA")->FailWrites({QStringLiteral("MarrowelSetLoopEntry")});
    EXPECT_EQ(form->Write(handle), DecoderLoopForm::kWriteFailed);
    EXPECT_EQ(form->rows.size(), 1u);
    // An empty list lets the writes succeed again; the retry must store one row, not two.
    Sim("WallA")->FailWrites({});
    EXPECT_EQ(form->Write(handle), 0u);
    EXPECT_EQ(DecoderLoopForm::Read(handle, 0)->rows.size(), 1u);
    EXPECT_FALSE(DecoderLoopForm::Read(-1, 0));
}

} // namespace
