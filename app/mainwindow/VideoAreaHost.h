#pragma once

#include "app/services/SoundOut.h"
#include "video/IVideoAreaHost.h"

#include <functional>

class CBackVideo;
class CDeviceTreeView;
class CHeadCounters;
class CSidePanels;
class IChannelHost;
class QWidget;

// The main window as its video area and cells see it: focus, full screen
// over the window, the device tree's selection and the channels of the
// patrol view, the PTZ and matrix panels. The program has no assistant
// screens and no talk or audio buttons, so their services answer as for
// panels that are not there. GUI thread.
class CVideoAreaHost : public IVideoAreaHost {
public:
    CVideoAreaHost(QWidget& window, IChannelHost& channelHost) : m_window(window), m_channelHost(channelHost) {}

    // Set once both exist.
    void SetParts(CBackVideo* area, CDeviceTreeView* tree) {
        m_area = area;
        m_tree = tree;
    }
    // The head counters a click on a cell resets.
    void SetHeadCounters(CHeadCounters* heads) { m_heads = heads; }
    // The panels that follow the selected cell (null: none).
    void SetSidePanels(CSidePanels* panels) { m_panels = panels; }

    bool IsScreenLocked() const override { return false; }
    void SetFullScreen(bool full, int layout) override;
    void FocusMainWindow() override;
    void SelectTreeItemOf(const CTermCamera* camera) override;
    void RefreshThumbnails() override;
    void ResetHeadCount() override;
    // Filled by the assistant screens.
    void ClearAssistantSelections() override {}
    void SetMainAudioOn(bool on) override { m_bAudioOn = on; }
    void PreTranslateKey(QKeyEvent*) override {}

    void ShowPanelState(const PtzPanelState& state) override;
    void SetAlarmInLamps(const uint8_t* states) override;
    void SetAlarmOutStates(const uint8_t* states) override;
    bool ReadSpeedBar(PtzSpeedBar& bar) const override;
    void SetRepeatCommand(int code, int param) override;

    // Filled by the assistant screens.
    bool DropOnAssistantScreen(CVideoWnd*, QPoint) override { return false; }

    // Filled by talk and the assistant screens.
    void ToggleTalk() override {}
    void ToggleAudio() override {}
    std::vector<CVexoPageGroup*> AssistantPageGroups() const override { return {}; }
    bool IsShownOnAssistantScreen(const CVideoChannel*) const override { return false; }
    std::unique_ptr<CVideoChannel> MakeLoopChannel(CTermCamera* camera) override;

    bool TalkIsPlain() const override { return true; }
    void ResetTalkState() override {}
    void ClearScreenTalking() override {}

    void ShowLangMessage(unsigned textId) override;
    // The network-cache dialog of a URL camera; the value is its IMAGESMOOTH.
    bool ShowStreamSetup(CTermCamera* camera) override;
    void PlaySound(const QString& path) override { m_sound.PlayOnce(path); }

    IPointTemperature* PointTemperatureOf(CVideoChannel* channel) override;

    bool AudioOn() const { return m_bAudioOn; }

private:
    QWidget& m_window;
    IChannelHost& m_channelHost;
    CBackVideo* m_area = nullptr;
    CDeviceTreeView* m_tree = nullptr;
    CHeadCounters* m_heads = nullptr;
    CSidePanels* m_panels = nullptr;
    bool m_bAudioOn = false;
    CSoundOut m_sound;
};
