#pragma once

#include <QPoint>
#include <cstdint>
#include <memory>
#include <vector>

class CTermCamera;
class CVideoChannel;
class CVexoPageGroup;
class CVideoWnd;
class IPointTemperature;
class QKeyEvent;
class QString;

// The state of the PTZ panel's lamps and keys for the selected cell.
struct PtzPanelState {
    uint8_t outputs[4] = {};
    uint8_t inputs[16] = {};
    const CTermCamera* camera = nullptr; // the channel's camera: description and matrix data; null clears them
    const CTermCamera* streamCamera = nullptr; // the URL camera of a cell without channel
    int cruiseState = 0;
    bool autoScan = false;
};

// The PTZ panel's speed bar as the mouse PTZ reads it.
struct PtzSpeedBar {
    int fill = 0;
    int width = 0;
    int lowest = 1;
    int highest = 10;
};

// What a video area and its cells need of the program: the main area of
// the main window (and of the panels and assistant screens behind it), an
// assistant screen's area of that screen and, through it, of the main
// window. GUI thread only.
class IVideoAreaHost {
public:
    virtual ~IVideoAreaHost() = default;

    // The screen is locked (menu 32771): the cells ignore the mouse.
    virtual bool IsScreenLocked() const = 0;
    // The main window goes full screen (or back, with the layout; -1: the
    // current page's) and places the area.
    virtual void SetFullScreen(bool full, int layout) = 0;
    virtual void FocusMainWindow() = 0;
    // Selects the camera's item in the device tree.
    virtual void SelectTreeItemOf(const CTermCamera* camera) = 0;
    virtual void RefreshThumbnails() = 0;
    virtual void ResetHeadCount() = 0;
    // Every assistant screen clears its cell selection.
    virtual void ClearAssistantSelections() = 0;
    // The main window's audio-on flag.
    virtual void SetMainAudioOn(bool on) = 0;
    // The main window's keyboard shortcuts see every key first.
    virtual void PreTranslateKey(QKeyEvent* event) = 0;

    // The PTZ and matrix panels follow the selected cell.
    virtual void ShowPanelState(const PtzPanelState& state) = 0;
    virtual void SetAlarmInLamps(const uint8_t* states) = 0;
    virtual void SetAlarmOutStates(const uint8_t* states) = 0;
    // False when the PTZ panel has no window.
    virtual bool ReadSpeedBar(PtzSpeedBar& bar) const = 0;
    virtual void SetRepeatCommand(int code, int param) = 0;

    // A camera dragged from a cell and released outside its own screen at
    // that point (screen coordinates): the cell there (on another screen)
    // takes it. False when no such cell lies there.
    virtual bool DropOnAssistantScreen(CVideoWnd* from, QPoint global) = 0;

    // The main window's talk button (ToggleTalk with FALSE) and audio
    // button (tool button 417).
    virtual void ToggleTalk() = 0;
    virtual void ToggleAudio() = 0;
    // The page groups of the assistant screens.
    virtual std::vector<CVexoPageGroup*> AssistantPageGroups() const = 0;
    // The patrol view: whether an assistant screen shows the channel now,
    // and a second channel for the camera that the patrol view owns.
    virtual bool IsShownOnAssistantScreen(const CVideoChannel* channel) const = 0;
    virtual std::unique_ptr<CVideoChannel> MakeLoopChannel(CTermCamera* camera) = 0;

    // The talk of the main screen (see ICellView).
    virtual bool TalkIsPlain() const = 0;
    virtual void ResetTalkState() = 0;
    virtual void ClearScreenTalking() = 0;

    // The language text in a message box.
    virtual void ShowLangMessage(unsigned textId) = 0;
    // The settings dialog of a URL camera, modal; true when the operator
    // confirmed it and its values are stored in the camera.
    virtual bool ShowStreamSetup(CTermCamera* camera) = 0;
    // Plays the sound file once, without waiting.
    virtual void PlaySound(const QString& path) = 0;

    // The temperature functions of a channel for the mouse read-out; null
    // when it has none. Called on the mouse thread under the tree lock.
    virtual IPointTemperature* PointTemperatureOf(CVideoChannel* channel) = 0;
};
