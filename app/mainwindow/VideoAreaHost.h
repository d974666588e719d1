#pragma once

#include "app/services/SoundOut.h"
#include "app/services/TalkLink.h"
#include "video/IVideoAreaHost.h"

#include <functional>

class CAssistantScreens;
class CBackVideo;
class CDeviceTreeView;
class CHeadCounters;
class CSidePanels;
class IChannelHost;
class QWidget;

// The main window as its video area and cells see it: focus, full screen
// over the window, the device tree's selection and the channels of the
// patrol view, the PTZ and matrix panels, the assistant screens and the
// main screen's talk. The program has no audio button on the main screen,
// so its service answers as for a button that is not there. GUI thread.
class CVideoAreaHost : public IVideoAreaHost, public ITalkView {
public:
    CVideoAreaHost(QWidget& window, IChannelHost& channelHost)
        : m_window(window), m_channelHost(channelHost), m_talk(*this) {}

    // Set once both exist.
    void SetParts(CBackVideo* area, CDeviceTreeView* tree) {
        m_area = area;
        m_tree = tree;
    }
    // The head counters a click on a cell resets.
    void SetHeadCounters(CHeadCounters* heads) { m_heads = heads; }
    // The panels that follow the selected cell (null: none).
    void SetSidePanels(CSidePanels* panels) { m_panels = panels; }

    // The program never locks the desktop, so cells never ignore the mouse.
    bool IsScreenLocked() const override { return false; }
    void SetFullScreen(bool full, int layout) override;
    void FocusMainWindow() override;
    void SelectTreeItemOf(const CTermCamera* camera) override;
    void RefreshThumbnails() override;
    void ResetHeadCount() override;
    void ClearAssistantSelections() override;
    void SetMainAudioOn(bool on) override { m_bAudioOn = on; }
    // Keys reach the shortcuts through the main window's application-wide
    // filter before any cell sees them.
    void PreTranslateKey(QKeyEvent*) override {}

    void ShowPanelState(const PtzPanelState& state) override;
    void SetAlarmInLamps(const uint8_t* states) override;
    void SetAlarmOutStates(const uint8_t* states) override;
    bool ReadSpeedBar(PtzSpeedBar& bar) const override;
    void SetRepeatCommand(int code, int param) override;

    bool DropOnAssistantScreen(CVideoWnd* from, QPoint global) override;

    // The main screen's talk: refused with text 889 while an assistant
    // screen talks.
    void ToggleTalk() override;
    // The main screen has no audio button.
    void ToggleAudio() override {}
    std::vector<CVexoPageGroup*> AssistantPageGroups() const override;
    bool IsShownOnAssistantScreen(const CVideoChannel* channel) const override;
    std::unique_ptr<CVideoChannel> MakeLoopChannel(CTermCamera* camera) override;

    bool TalkIsPlain() const override { return !m_talk.WithDevice(); }
    void ResetTalkState() override { m_talk.Reset(); }
    void ClearScreenTalking() override { m_talk.Reset(); }

    void ShowLangMessage(unsigned textId) override;
    // The network-cache dialog of a URL camera; the value is its IMAGESMOOTH.
    bool ShowStreamSetup(CTermCamera* camera) override;
    void PlaySound(const QString& path) override { m_sound.PlayOnce(path); }

    IPointTemperature* PointTemperatureOf(CVideoChannel* channel) override;

    bool AudioOn() const { return m_bAudioOn; }
    // The main screen talks (or opens a talk).
    bool Talks() const { return m_talk.IsOpen() || m_talk.IsConnecting(); }
    CTalkLink& Talk() { return m_talk; }
    // Set once they exist (null: none).
    void SetAssistantScreens(CAssistantScreens* screens) { m_screens = screens; }

    // ---- ITalkView ----
    void BlinkTalkIcon(CVideoChannel& channel, bool on) override;
    void ShowTalkIcon(CVideoChannel& channel, bool on, bool withDevice) override;
    // The main toolbar has no talk button.
    void SetTalkButton(bool) override {}
    void ShowTalkError(int code) override { ShowLangMessage(CTalkLink::ErrorText(code)); }
    void OnTalkOpened() override;
    int AudioDeviceOf(CVideoChannel& channel) override;

private:
    QWidget& m_window;
    IChannelHost& m_channelHost;
    CBackVideo* m_area = nullptr;
    CDeviceTreeView* m_tree = nullptr;
    CHeadCounters* m_heads = nullptr;
    CSidePanels* m_panels = nullptr;
    bool m_bAudioOn = false;
    CSoundOut m_sound;
    CAssistantScreens* m_screens = nullptr;
    CTalkLink m_talk;
};
