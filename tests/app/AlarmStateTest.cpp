#include "AppFakes.h"

#include "app/services/AlarmState.h"

#include <gtest/gtest.h>

namespace {

// Rule: an alarm with a sound plays it only while none plays and the
// sounds are not muted, marks the sound on either way, keeps an earlier
// start (0 counts as 1) and latches the clear-alarms button.
TEST(AlarmStateTest, RaisedAlarmPlaysUnlessMutedOrPlaying) {
    struct Case {
        const char* name;
        bool playing, muted;
        uint32_t startBefore, now;
        QStringList played;
        uint32_t startAfter;
    };
    const Case cases[] = {
        {"quiet", false, false, 0, 500, {"a.wav"}, 500},
        {"muted", false, true, 0, 500, {}, 500},
        {"playing", true, false, 0, 500, {}, 500},
        {"earlier start kept", false, false, 200, 500, {"a.wav"}, 200},
        {"start at 0 ms", false, false, 0, 0, {"a.wav"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordedSound::LOG sound;
        CAlarmState alarm(std::make_unique<RecordedSound>(sound));
        CMyFourButton clear;
        clear.Create(451, nullptr, {});
        alarm.SetClearAlarmsButton(&clear);
        alarm.SetSoundOn(c.playing);
        alarm.SetMuted(c.muted);
        alarm.SetStartTick(c.startBefore);
        alarm.RaiseAlarm(QStringLiteral("a.wav"), c.now);
        EXPECT_EQ(sound.played, c.played);
        EXPECT_TRUE(alarm.SoundOn());
        EXPECT_EQ(alarm.StartTick(), c.startAfter);
        EXPECT_TRUE(clear.IsChecked());
    }
}

} // namespace
