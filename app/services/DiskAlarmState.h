#pragma once

#include "common/Clock.h"

class IMainWindowServices;

// What the main window does with the disk monitor's reports
// (WM_DISK_STATUS): every channel switches its recording to the current
// disk; a full disk that stopped recording is logged once, a disk that
// could not be freed at the first report and then at every 25th; either
// raises the disk-alarm sound while no alarm sound plays. Lives as long as
// the main window. GUI thread.
class CDiskAlarmState {
public:
    static constexpr unsigned kFullText = 281;    // "录像硬盘满停止"
    static constexpr unsigned kNoSpaceText = 282; // "录像硬盘满删除错误"
    static constexpr int kNoSpaceLogEvery = 25;

    CDiskAlarmState(IMainWindowServices& window, const IClock& clock) : m_window(window), m_clock(clock) {}

    // States other than 0, 1 and 2 are ignored.
    void OnDiskStatus(int state, int flag);

    // A local recording is about to start: while the disk is full and that
    // was not announced, the first alarm sound is raised; once recording is
    // allowed again the full disk and its announcement are forgotten.
    void OnRecordStart(bool recordingAllowed);
    bool FullLogged() const { return m_fullLogged; }
    bool AlarmRaised() const { return m_alarmRaised; }

private:
    void OnDiskFull();
    void OnNoSpace();
    // true when the sound was raised.
    bool RaiseSoundUnlessPlaying();

    IMainWindowServices& m_window;
    const IClock& m_clock;
    bool m_fullLogged = false;
    bool m_alarmRaised = false; // the full disk was announced
    bool m_diskFull = false;
    int m_noSpaceCount = -1; // -1 until the first report is logged
};
