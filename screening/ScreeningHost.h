#pragma once

#include "screening/CalibrationCamera.h"
#include "screening/IScreeningHost.h"
#include "screening/PeopleScreening.h"
#include "common/MessageReceiver.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <mutex>

class CColorStatic;
class CMyFourButton;
class CScreeningChannel;
class CVideoChannel;

// The main window's side of people screening: it owns the screening,
// shows its state (toolbar button 403, the six counter labels) and
// counters, runs the relay-off timer (20) and the counters' repaint timer
// (944923), receives the relay and LED port's notifications and hands the
// screening the channels of the device tree's cameras.
// Threads: GUI thread, except ShowScreeningCounters and
// RestartRelayOffTimer, which post themselves to it from other threads,
// and ScreeningChannel, which the loop calls with the device tree's lock
// held. The loop stops and the channels are let go (LetGoOfChannels)
// before the device tree's channels are deleted.
class CScreeningHost : public CMessageReceiver<QObject>, public IScreeningHost {
    Q_OBJECT
public:
    static constexpr int kRelayOffMs = 3000;
    static constexpr int kRepaintMs = 10;
    static constexpr int kStopQuestion = 973;

    struct PARTS {
        // Toolbar button 403, null before the toolbar exists.
        std::function<CMyFourButton*()> button;
        // The captions 1677-1679 and the values 1680-1682, by control number.
        std::map<int, CColorStatic*> labels;
        // Repaints the counters' area when the video area is not full screen.
        std::function<void()> repaintCounters;
        // The device tree's selected item.
        std::function<TREE_SELECTION()> selection;
    };

    explicit CScreeningHost(PARTS parts);
    ~CScreeningHost() override;

    CPeopleScreening& Screening() { return m_screening; }

    // Command 403; arg -1 is the program's (no question, no statistics
    // line). False when the operator answered No, or when he switches on
    // with a camera whose channel found no temperature function (he is
    // told so; screening stays off).
    bool Toggle(int arg);
    // The delayed start-up: the saved switch applied again without a question.
    void ApplySavedSwitch();
    // The counters of statistics_curr.data shown, the loop started.
    void StartLoop();
    // After a relayout unlatched button 403: the saved switch applied
    // again quietly on the camera measured so far (the chosen one when
    // none) and the counters of statistics_curr.data shown.
    void ReapplyAfterLayout();
    // The loop stopped and every channel let go, before channels are deleted.
    void LetGoOfChannels();
    // The loop runs again when it ran before LetGoOfChannels.
    void ResumeLoop();

    // The operator's answer to text 973 (tests); by default a message box.
    void SetStopQuestion(std::function<bool()> ask) { m_ask = std::move(ask); }

    static inline const QString kNotThermalText = QStringLiteral("所选摄像机不能测温，请选择测温摄像机!");

    // ---- IScreeningHost ----
    QObject* SerialOwner() override { return this; }
    bool ConfirmStopScreening() override;
    void ShowScreeningState(bool on) override;
    void ShowScreeningCounters(const ScreeningCounters& counters) override;
    void RestartRelayOffTimer() override;
    IScreeningChannel* ScreeningChannel(CTermCamera* camera) override;

protected:
    bool OnMessage(CMessageEvent& message) override;

private:
    CTermCamera* ChosenCamera() const;
    void Apply(CTermCamera* camera);
    static bool FoundNoTemperature(const CTermCamera* camera);
    void ShowCounters(const ScreeningCounters& counters);
    void OnRepaintTimer();
    bool OnGuiThread() const;

    PARTS m_parts;
    std::function<bool()> m_ask;
    QTimer m_relayOff;
    QTimer m_repaint;
    bool m_loopWanted = false;

    std::mutex m_channelsMutex;
    std::map<CVideoChannel*, std::unique_ptr<CScreeningChannel>> m_channels;

    CPeopleScreening m_screening{*this}; // goes first: its loop uses the rest
};
