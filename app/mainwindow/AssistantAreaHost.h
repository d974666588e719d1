#pragma once

#include "video/IVideoAreaHost.h"

class CAssistantScreenDlg;
class CAssistantScreens;

// An assistant screen's video area and cells as they see the program: the
// screen for full screen, talk and audio; the main window for the device
// tree, the PTZ panels, keys and messages; the other screens for drops and
// selections. GUI thread.
class CAssistantAreaHost : public IVideoAreaHost {
public:
    CAssistantAreaHost(CAssistantScreenDlg& screen, CAssistantScreens& screens) : m_screen(screen), m_screens(screens) {}

    bool IsScreenLocked() const override;
    void SetFullScreen(bool full, int layout) override;
    void FocusMainWindow() override;
    void SelectTreeItemOf(const CTermCamera* camera) override;
    // An assistant cell refreshes no thumbnails and resets no head counters.
    void RefreshThumbnails() override {}
    void ResetHeadCount() override {}
    // The main screen and every other assistant screen clear theirs.
    void ClearAssistantSelections() override;
    // The screen's own audio flag.
    void SetMainAudioOn(bool on) override;
    void PreTranslateKey(QKeyEvent* event) override;

    void ShowPanelState(const PtzPanelState& state) override;
    void SetAlarmInLamps(const uint8_t* states) override;
    void SetAlarmOutStates(const uint8_t* states) override;
    bool ReadSpeedBar(PtzSpeedBar& bar) const override;
    void SetRepeatCommand(int code, int param) override;

    // Released over the main window or another assistant screen.
    bool DropOnAssistantScreen(CVideoWnd* from, QPoint global) override;

    void ToggleTalk() override;
    void ToggleAudio() override;
    // The main screen's group and those of the other assistant screens.
    std::vector<CVexoPageGroup*> AssistantPageGroups() const override;
    // Shown on the main screen or on another assistant screen.
    bool IsShownOnAssistantScreen(const CVideoChannel* channel) const override;
    std::unique_ptr<CVideoChannel> MakeLoopChannel(CTermCamera* camera) override;

    bool TalkIsPlain() const override;
    void ResetTalkState() override;
    void ClearScreenTalking() override;

    void ShowLangMessage(unsigned textId) override;
    bool ShowStreamSetup(CTermCamera* camera) override;
    void PlaySound(const QString& path) override;
    // No mouse-point temperature on an assistant screen.
    IPointTemperature* PointTemperatureOf(CVideoChannel*) override { return nullptr; }

private:
    CAssistantScreenDlg& m_screen;
    CAssistantScreens& m_screens;
};
