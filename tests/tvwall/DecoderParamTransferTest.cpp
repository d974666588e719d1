/*
 * Tests the transfer of a decoder's parameters over an open handle, without any dialog. ReadAll
 * fills the model and a staging object; WriteAll takes both, so bytes the model has no field for
 * go back as they were read. Each test connects first, changes the model or makes the simulator
 * refuse calls, and then compares the returned number with what the simulator stored.
 */
#include "DecoderSimFixture.h"

#include "tvwall/DecoderParamTransfer.h"

#include <cstring>

namespace {

using DecoderParamTransferTest = DecoderSimTest;

// A read fills the model; the serial block's address wins; a write sends
// the unknown bytes back as read and the decoder stores what was changed.
TEST_F(DecoderParamTransferTest, ReadChangeWriteReadBack)
{
    std::shared_ptr<CSimDecoder> sim = Sim("WallA");
    DECODER_SERIAL_PARAM serial = sim->SerialParam();
    // Exactly 8 bytes without a terminator, so the check further down compares with an explicit
    // length.
    std::memcpy(serial.byCarried, "carried!", 8);
    serial.byCarried11 = 0x11;
    serial.bySerialAddress = 9;
    // The record has to be in place before ReadAll, as the staging keeps what the read delivers.
    sim->SetSerialParam(serial);
    const int handle = Connect("10.1.0.50");

    CTermDecoder decoder;
    DecoderStaging staging;
    ASSERT_TRUE(DecoderParamTransfer::ReadAll(handle, decoder, staging));
    EXPECT_EQ(decoder.m_nSerialAddress, 9);
    EXPECT_EQ(decoder.m_nChannelCount, 4);
    EXPECT_EQ(decoder.m_listOutputs.size(), 1u);
    EXPECT_EQ(decoder.m_strMac, QStringLiteral("00-1A-2B-3C-4D-5E"));
    EXPECT_EQ(decoder.m_nRestartInterval, 24);

    decoder.m_strGateway = QStringLiteral("10.1.0.254");
    // The address is held in both the network and the serial record. One model field has to reach
    // both, or the next read would bring back the old address from the serial block.
    decoder.m_nSerialAddress = 12;
    decoder.m_bTimedRestart = 1;
    decoder.m_nRestartInterval = 48;
    decoder.m_byTitleFlags[0] = 0;
    decoder.m_layouts[0].nSplit = 1;
    EXPECT_EQ(DecoderParamTransfer::WriteAll(handle, decoder, staging), 0);

    EXPECT_EQ(sim->SaveCount(), 1);
    EXPECT_EQ(QByteArray(sim->NetParam().szGateway), "10.1.0.254");
    EXPECT_EQ(sim->NetParam().bySerialAddress, 12);
    EXPECT_EQ(sim->SerialParam().bySerialAddress, 12);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(sim->SerialParam().byCarried), 8), "carried!");
    EXPECT_EQ(sim->SerialParam().byCarried11, 0x11);
    EXPECT_EQ(int(sim->RestartPlan().nIntervalHours), 48);
    EXPECT_EQ(sim->TitleFlags().byShowTitles[0], 0);
    DECODER_OUTPUT_LAYOUT layout{};
    ASSERT_TRUE(sim->OutputLayout(layout));
    EXPECT_EQ(int(layout.outputs[0].nSplit), 1);

    // A new model and a new staging object, so nothing from the first read can pass for stored
    // data.
    CTermDecoder again;
    DecoderStaging second;
    ASSERT_TRUE(DecoderParamTransfer::ReadAll(handle, again, second));
    EXPECT_EQ(again.m_strGateway, QStringLiteral("10.1.0.254"));
    EXPECT_EQ(again.m_bTimedRestart, 1);
    EXPECT_EQ(again.m_layouts[0].nSplit, 1);
}

// Every write is tried; the first refused one is reported, the store too.
TEST_F(DecoderParamTransferTest, TheFirstFailedWriteIsReported)
{
    // For each set of refused calls, the number WriteAll must return and the number of stores it
    // must cause. Two refused writes still give a single number, 25. A refused store gives 16 and
    // no save, and 0 means that everything went through.
    struct Case {
        QStringList failing;
        int reported;
        int saves;
    } cases[] = {
        {{QStringLiteral("MarrowelSetNetParam")}, 6, 1},
        {{QStringLiteral("MarrowelSetTitleFlags"), QStringLiteral("MarrowelSetSerialParam")}, 25, 1},
        {{QStringLiteral("MarrowelSaveParams")}, 16, 0},
        {{}, 0, 1},
    };
    const int handle = Connect("10.1.0.50");
    CTermDecoder decoder;
    DecoderStaging staging;
    ASSERT_TRUE(DecoderParamTransfer::ReadAll(handle, decoder, staging));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reported);
        // The simulator's count runs on over all rounds, so each round looks at the difference.
        const int saves = Sim("WallA")->SaveCount();
        Sim("WallA")->FailWrites(c.failing);
        // Gives each round its own interval: 106, 125, 116 and 100 hours. A value left from an
        // earlier round can therefore not pass for this round's write.
        decoder.m_nRestartInterval = 100 + c.reported;
        EXPECT_EQ(DecoderParamTransfer::WriteAll(handle, decoder, staging), c.reported);
        EXPECT_EQ(Sim("WallA")->SaveCount() - saves, c.saves);
        EXPECT_EQ(int(Sim("WallA")->RestartPlan().nIntervalHours), 100 + c.reported); // the others went through
    }
}

// Reads that fail leave the model; the restart plan falls back to off, 12
// hours; the network read failing is reported.
TEST_F(DecoderParamTransferTest, FailedReads)
{
    const int handle = Connect("10.1.0.50");
    // The connection stays open while the parameter reads are refused; the closed handle comes
    // further down.
    Sim("WallA")->FailParamReads(true);
    CTermDecoder decoder;
    decoder.m_strGateway = QStringLiteral("kept");
    DecoderStaging staging;
    EXPECT_FALSE(DecoderParamTransfer::ReadAll(handle, decoder, staging));
    EXPECT_EQ(decoder.m_strGateway, QStringLiteral("kept"));
    EXPECT_EQ(decoder.m_nChannelCount, 4);

    MarrowelClose(handle);
    // Set to on first, so that the 0 expected below can only come from the fallback.
    decoder.m_bTimedRestart = 1;
    EXPECT_FALSE(DecoderParamTransfer::ReadAll(handle, decoder, staging));
    EXPECT_EQ(decoder.m_bTimedRestart, 0);
    EXPECT_EQ(decoder.m_nRestartInterval, 12);
}

} // namespace
