/*
 * Drives GeneralParamForm directly as a plain object: a test fills its text fields and list
 * entries, and ApplyTo either returns an error naming the control at fault or writes the values
 * into a CSysParam. The sound field is shared by the channel entries, so the form has to move its
 * text into the entry being left before it shows the next one. Only the last test goes on to the
 * file, through ReadBack.
 */
#include "StoredParams.h"
#include "config/GeneralParamForm.h"
#include "model/SysParam.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

// The general parameters page without its window: per-channel sounds,
// ranges of the typed numbers, and the values read back from sysparam.dat.

namespace {

// A path typed for a channel stays with it whatever is selected next, "every
// channel" included; a chosen file for every channel goes to all 16.
TEST(GeneralParamForm, TypedSoundStaysWithItsChannel)
{
    GeneralParamForm form;
    form.SelectChannel(2);
    // Typing alone changes only strSound; the SelectChannel call that follows is what files it
    // under entry 2.
    form.strSound = "two.wav";
    form.SelectChannel(0);
    form.strSound = "all.wav";
    form.SelectChannel(5);
    // Text typed under entry 0 stays in that entry, so channel 5 still shows nothing; only
    // ChooseSound spreads a path.
    EXPECT_TRUE(form.strSound.isEmpty());
    form.strSound = "five.wav";
    form.SelectChannel(2);
    EXPECT_EQ(form.strSound, "two.wav");
    // Entry 18 does not exist, so the selection must stay on 2.
    form.SelectChannel(18);
    EXPECT_EQ(form.shownEntry, 2);
    EXPECT_EQ(form.sounds[0], "all.wav");
    EXPECT_EQ(form.sounds[5], "five.wav");

    form.SelectChannel(3);
    form.ChooseSound("three.wav");
    EXPECT_EQ(form.sounds[3], "three.wav");
    EXPECT_EQ(form.sounds[4], "");
    form.SelectChannel(0);
    form.ChooseSound("every.wav");
    // The loop also covers channels 2, 3 and 5, whose own paths are overwritten.
    for (const QString& sound : form.sounds)
        EXPECT_EQ(sound, "every.wav");
}

// Numbers must be whole and in range.
TEST(GeneralParamForm, CheckRefusesNumbersOutOfRange)
{
    const struct {
        const char *pack, *size, *buffers;
        int control; // 0: accepted
    } cases[] = {
        {"1", "1", "1", 0},
        {"10000", "10", "50", 0},
        {"0", "5", "20", GeneralParamForm::kPackTimeEdit},
        {"10001", "5", "20", GeneralParamForm::kPackTimeEdit},
        {"20m", "5", "20", GeneralParamForm::kPackTimeEdit},
        {"20", "0", "20", GeneralParamForm::kLogSizeEdit},
        {"20", "11", "20", GeneralParamForm::kLogSizeEdit},
        {"20", "5", "0", GeneralParamForm::kBufferEdit},
        {"20", "5", "60", GeneralParamForm::kBufferEdit},
    };
    for (const auto& c : cases) {
        CSysParam params;
        // Loading from fresh parameters keeps the other fields valid, so an error can only come
        // from the three typed below.
        GeneralParamForm form = GeneralParamForm::Load(params);
        form.strPackTime = c.pack;
        form.strLogSize = c.size;
        form.strBuffers = c.buffers;
        const auto error = form.ApplyTo(params);
        EXPECT_EQ(error ? error->nControl : 0, c.control) << c.pack << "/" << c.size << "/" << c.buffers;
    }
}

// Retention: 0, 10 and 20 days keep their entry, anything else reads as 30.
TEST(GeneralParamForm, RetentionMapsToItsEntry)
{
    const struct {
        int stored, index, written;
    } cases[] = {{0, 0, 0}, {10, 1, 10}, {20, 2, 20}, {30, 3, 30}, {15, 3, 30}, {-1, 3, 30}};
    for (const auto& c : cases) {
        CSysParam params;
        params.LOGSAVETIME = c.stored;
        GeneralParamForm form = GeneralParamForm::Load(params);
        EXPECT_EQ(form.logKeep, c.index) << c.stored;
        ASSERT_FALSE(form.ApplyTo(params));
        EXPECT_EQ(params.LOGSAVETIME, c.written) << c.stored;
    }
}

// What the page stores is what sysparam.dat gives back.
TEST(GeneralParamForm, StoredValuesReadBackFromTheFile)
{
    TempProgramFolder folder;
    CSysParam params;
    GeneralParamForm form = GeneralParamForm::Load(params);
    form.SelectChannel(16);
    // No other channel is selected afterwards, so ApplyTo itself must pick up the text still in
    // the field.
    form.strSound = "D:\\sounds\\gate.wav";
    form.strPackTime = "45";
    form.fileType = 2;
    form.diskFull = 1;
    form.deleteNewer = true;
    form.strLogFolder = "E:\\logs";
    form.logKeep = 2;
    form.logSave = false;
    form.strLogSize = "7";
    form.strBuffers = "33";
    form.strMp4Player = "C:\\play.exe";
    form.audio = true;
    bool logMoved = false;
    ASSERT_FALSE(form.ApplyTo(params, &logMoved));
    EXPECT_TRUE(logMoved);
    const std::unique_ptr<CSysParam> stored = ReadBack(params);
    const CSysParam& back = *stored;
    // Entry 0 means every channel, so entry 16 lands in the zero-based slot 15.
    EXPECT_EQ(back.ALARMSOUND[15].Get(), "D:\\sounds\\gate.wav");
    EXPECT_EQ(back.FILEPACKTIME, 45);
    EXPECT_EQ(back.FILETYPE, 2);
    EXPECT_EQ(back.DISKFULL, 1);
    EXPECT_EQ(back.DELETENEWFILE, 1);
    EXPECT_EQ(back.LOGPATH.Get(), "E:\\logs");
    // Entry 2 is stored as its number of days, not as the index.
    EXPECT_EQ(back.LOGSAVETIME, 20);
    EXPECT_EQ(back.LOGSAVE, 0);
    EXPECT_EQ(back.LOGSIZE, 7);
    EXPECT_EQ(back.BUFFERCOUNT, 33);
    EXPECT_EQ(back.MP4PLAYER.Get(), "C:\\play.exe");
    EXPECT_EQ(back.AUDIO, 1);
}

} // namespace
