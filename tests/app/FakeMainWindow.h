/*
 * Stands in for the main window, its active cell and an assistant screen, so that commands can be
 * tested without a real window. A test creates a CallLog first, passes it to the fake window and
 * sets public fields to choose what the queries answer. The code under test calls through the
 * interfaces: actions append entries to the shared log, queries read the fields. The test then
 * compares what Take hands out with the expected list. Apart from the few actions noted below, an
 * action leaves the fields alone, so a query keeps giving the answer the test chose.
 */
#pragma once

#include "screening/CalibrationCamera.h"
#include "app/mainwindow/IActiveCell.h"
#include "app/mainwindow/IAssistantScreen.h"
#include "app/mainwindow/IPreviewLayoutTarget.h"
#include "app/commands/IShortcutTarget.h"
#include "app/commands/IToolCommandTarget.h"
#include "app/mainwindow/IViewModeTarget.h"
#include "app/commands/IWindowCommandTarget.h"

#include <QRect>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <set>
#include <utility>

// Every call the main window's parts make lands in one log, in order, as
// "Name(arg,arg)", so that a test states the effects of a command as a list.
class CallLog {
public:
    // Takes a finished entry as it stands, for calls whose text is not a list of numbers, such as
    // OpenUrl or those of the assistant screen.
    void Add(const QString& call) { m_calls << call; }
    // Add("cell.Ptz", 5, 0, 3) logs "cell.Ptz(5,0,3)". A lone string literal picks this overload
    // too, since it needs no conversion to QString, so Add("PagePrev") logs "PagePrev()" and
    // expected lists must spell the empty parentheses.
    template <typename... Args> void Add(const char* name, Args... args)
    {
        const QStringList parts = {QString::number(args)...};
        m_calls << QStringLiteral("%1(%2)").arg(QLatin1String(name), parts.join(QLatin1Char(',')));
    }
    // Leaves the log empty, so a loop over several cases sees in each round just the calls made
    // since the last Take.
    QStringList Take() { return std::exchange(m_calls, {}); }

private:
    QStringList m_calls;
};

// The log is held by reference and must outlive the cell. The flags are inputs:
// SetLocalRecord(true, 0) logs "cell.SetLocalRecord(1,0)", but IsRecording goes on returning
// recording, so a test that needs the later state sets the flag itself.
class FakeActiveCell : public IActiveCell {
public:
    explicit FakeActiveCell(CallLog& log) : m_log(log) {}

    bool HasChannel() const override { return hasChannel; }
    // Null without a channel, even if camera is set. With a channel it can still be null, as
    // camera is null until the test assigns it; the test keeps ownership.
    CTermCamera* ChannelCamera() const override { return hasChannel ? camera : nullptr; }
    void Disconnect() override { m_log.Add("cell.Disconnect"); }
    void LocalSnapshot() override { m_log.Add("cell.LocalSnapshot"); }
    bool IsRecording() const override { return recording; }
    void SetLocalRecord(bool on, int reason) override { m_log.Add("cell.SetLocalRecord", int(on), reason); }
    bool IsServerRecording() const override { return serverRecording; }
    void RemoteRecordStart() override { m_log.Add("cell.RemoteRecordStart"); }
    void RemoteRecordStop() override { m_log.Add("cell.RemoteRecordStop"); }
    // The entry reads "cell.Ptz", shorter than the method's name.
    void PtzControl(int code, int parameter, int speed) override { m_log.Add("cell.Ptz", code, parameter, speed); }
    void SetAlarmOutput(int index, int state) override { m_log.Add("cell.SetAlarmOutput", index, state); }
    bool IsCruising() const override { return cruising; }
    void StepCruise(bool start, bool fromFirst) override { m_log.Add("cell.StepCruise", int(start), int(fromFirst)); }

    bool hasChannel = true;
    bool recording = false;
    bool serverRecording = false;
    bool cruising = false;
    CTermCamera* camera = nullptr;

private:
    CallLog& m_log;
};

// Like the cell, this screen changes no state on a call: after StopPatrol, IsPatrolling still
// answers with the value the test set.
class FakeAssistScreen : public IAssistantScreen {
public:
    FakeAssistScreen(CallLog& log, QString name) : m_log(log), m_name(std::move(name)) {}

    bool AudioOn() const override { return audioOn; }
    void ClearCellSelection() override { Add("ClearCellSelection"); }
    bool IsPatrolling() const override { return patrolling; }
    void StopPatrol() override { Add("StopPatrol"); }
    void ClearPatrolState() override { Add("ClearPatrolState"); }
    void SetVisible(bool visible) override { Add(visible ? "Show" : "Hide"); }

    bool audioOn = false;
    bool patrolling = false;

private:
    // Builds a QString and so reaches the overload that adds no parentheses: SetVisible(false) on
    // the screen named assist0 logs "assist0.Hide".
    void Add(const char* call) { m_log.Add(QStringLiteral("%1.%2").arg(m_name, QLatin1String(call))); }

    CallLog& m_log;
    QString m_name;
};

// The main window with its video area, PTZ panel and subsystems, as every
// interface of the commands sees it.
class FakeMainWindow : public IToolCommandTarget,
                       public IWindowCommandTarget,
                       public IViewModeTarget,
                       public IPreviewLayoutTarget,
                       public IShortcutTarget {
public:
    // cell and assist are declared before m_log and are therefore initialised first. They must
    // take the parameter, because the member reference is not bound yet at that point.
    explicit FakeMainWindow(CallLog& log) : cell(log), assist(log, QStringLiteral("assist0")), m_log(log) {}

    // Shared by several interfaces.
    void ShowLangMessage(unsigned textId) override { m_log.Add("Message", textId); }
    // One override answers for each interface that declares this function. The list holds one
    // screen, owned by this window, so the pointer is valid only while the window lives.
    std::vector<IAssistantScreen*> AssistScreens() override { return {&assist}; }
    // Null means that there is no active cell, which is a different case from a cell whose
    // hasChannel is false. Tests can set up either.
    IActiveCell* ActiveCell() override { return hasActiveCell ? &cell : nullptr; }

    // IToolCommandTarget
    void RunRecordSearch() override { m_log.Add("RunRecordSearch"); }
    // The log takes numbers and text, so the camera is kept as a pointer for the test to compare
    // with the one it supplied.
    void RunCalibrationWizard(CTermCamera& camera) override
    {
        wizardCamera = &camera;
        m_log.Add("RunCalibrationWizard");
    }
    // The answer comes from screeningAnswer and does not depend on arg, so a test can play both
    // outcomes of the same request.
    bool ToggleScreening(int arg) override
    {
        m_log.Add("ToggleScreening", arg);
        return screeningAnswer;
    }
    void OpenThresholdDialog() override { m_log.Add("OpenThresholdDialog"); }
    void MenuLogin() override { m_log.Add("MenuLogin"); }
    void ShowLayoutsPopup() override { m_log.Add("ShowLayoutsPopup"); }
    void ShowMenuPopup() override { m_log.Add("ShowMenuPopup"); }
    void OpenUrl(const QUrl& url) override { m_log.Add(QStringLiteral("OpenUrl(%1)").arg(url.toString())); }
    const CRecGroup* DeviceTree() const override { return tree; }
    TREE_SELECTION SelectedTreeItem() const override { return selection; }
    // Cameras are matched by address: a copy of a camera in the set does not count as thermal.
    bool IsThermal(const CTermCamera& camera) const override { return thermal.count(&camera) > 0; }
    void PagePrev() override { m_log.Add("PagePrev"); }
    void PageNext() override { m_log.Add("PageNext"); }
    void MarkMainScreenActive() override { m_log.Add("MarkMainScreenActive"); }
    bool AlarmSoundOn() const override { return alarmSoundOn; }
    // Leaves alarmSoundOn as it is. A test of switching the sound on and then off again must
    // change the field between the two commands.
    void SetAlarmSoundOn(bool on) override { m_log.Add("SetAlarmSoundOn", int(on)); }
    void SetAlarmMuted(bool muted) override { m_log.Add("SetAlarmMuted", int(muted)); }
    void SetAlarmStart(uint32_t time) override { m_log.Add("SetAlarmStart", time); }
    void StopAlarmSound() override { m_log.Add("StopAlarmSound"); }
    void ClearAllAlarms() override { m_log.Add("ClearAllAlarms"); }
    void SwitchLocalOutputOff(int output) override { m_log.Add("OutputOff", output); }
    void SetLocalRelayState(int state, int output, bool show) override
    {
        m_log.Add("RelayState", state, output, int(show));
    }
    void AllowClose() override { m_log.Add("AllowClose"); }
    void CloseFlowStatistics() override { m_log.Add("CloseFlowStatistics"); }
    void PostClose() override { m_log.Add("PostClose"); }
    void PostMinimize() override { m_log.Add("PostMinimize"); }

    // IWindowCommandTarget
    void OnToolButton(int id, int event, int arg) override { m_log.Add("OnToolButton", id, event, arg); }
    void RunSysSetup() override { m_log.Add("RunSysSetup"); }
    void RunLoopSetup() override { m_log.Add("RunLoopSetup"); }
    void RunSysLog() override { m_log.Add("RunSysLog"); }
    void RunEMapEditor() override { m_log.Add("RunEMapEditor"); }
    // The result is what the test put in deviceManageChanged, so the steps that follow a changed
    // or an unchanged device list can be checked separately.
    bool RunDeviceManage(bool autoSearch) override
    {
        m_log.Add("RunDeviceManage", int(autoSearch));
        return deviceManageChanged;
    }
    void ReloadDeviceModel() override { m_log.Add("ReloadDeviceModel"); }
    void InvertScreeningSwitch() override { m_log.Add("InvertScreeningSwitch"); }
    bool EMapShown() const override { return eMapShown; }
    void SetEMapEditing(bool editing) override { m_log.Add("SetEMapEditing", int(editing)); }
    void ClearEMapViews() override { m_log.Add("ClearEMapViews"); }
    void ReloadEMapTrees() override { m_log.Add("ReloadEMapTrees"); }
    void ShowEMap() override { m_log.Add("ShowEMap"); }
    void HideEMap() override { m_log.Add("HideEMap"); }
    void ShowSavedPage() override { m_log.Add("ShowSavedPage"); }
    bool VideoFullScreen() const override { return videoFullScreen; }
    void UpdateWindow() override { m_log.Add("UpdateWindow"); }
    bool MainPatrolRunning() const override { return mainPatrol; }
    void StopMainPatrol() override { m_log.Add("StopMainPatrol"); }
    void EnablePatrolDisabledControls() override { m_log.Add("EnablePatrolDisabledControls"); }
    void EnableDeviceTree() override { m_log.Add("EnableDeviceTree"); }
    int AssistScreenSetting() const override { return assistSetting; }
    void FocusMainWindow() override { m_log.Add("FocusMainWindow"); }

    // IViewModeTarget
    int SideTabSelection() const override { return sideTab; }
    // Unlike most setters here, this one stores its value, so that code which selects a page and
    // later asks for the selection gets the new page back.
    void SelectSideTab(int page) override
    {
        sideTab = page;
        m_log.Add("SelectSideTab", page);
    }
    QRect WindowPlacement() const override { return placement; }
    // Stored as well as logged, because WindowRect and ClientRect are derived from it. A changed
    // frame shows up in both at once.
    void SetWindowPlacement(const QRect& frame) override
    {
        placement = frame;
        m_log.Add("SetWindowPlacement", frame.x(), frame.y(), frame.width(), frame.height());
    }
    QRect WindowRect() const override { return placement; }
    // Takes a border of 4 at the left, right and bottom and 30 at the top off the frame. The
    // default placement 100,50 with 800x600 gives 104,80 with 792x566.
    QRect ClientRect() const override { return placement.adjusted(4, 30, -4, -4); }
    QSize PrimaryScreenSize() const override { return screen; }
    void RedrawNow() override { m_log.Add("RedrawNow"); }
    // The rectangle is logged as position and size, not as two corners: full screen with the
    // default client area and arg 0 logs "SetVideoFullScreen(1,104,80,792,566,0)". The field
    // videoFullScreen is not touched.
    void SetVideoFullScreen(bool full, const QRect& client, int arg) override
    {
        m_log.Add("SetVideoFullScreen", int(full), client.x(), client.y(), client.width(), client.height(), arg);
    }
    void ShowPtzExtraKeys(bool show) override { m_log.Add("ShowPtzExtraKeys", int(show)); }
    void SetPtzCompactLayout(bool compact) override { m_log.Add("SetPtzCompactLayout", int(compact)); }

    // IPreviewLayoutTarget
    int ScreenPageCount() const override { return pageCount; }
    int CurrentPageLayout() const override { return layout; }
    // Does not change layout, so a second command in the same test still sees the old layout
    // unless the test updates the field.
    void SetLayout(int cells) override { m_log.Add("SetLayout", cells); }

    // IShortcutTarget
    bool VideoAreaExists() const override { return videoArea; }
    bool PatrolViewOn() const override { return patrolView; }
    void ClickCell(int index) override { m_log.Add("ClickCell", index); }
    SPEED_SLIDER SpeedSlider() const override { return slider; }
    QString PresetText() const override { return presetText; }
    QString AuxiliaryText() const override { return auxText; }
    // Keeps real state and returns the new value, true on the first call. It writes no log entry;
    // a test sees the toggle through autoKey or through what the command does with the answer.
    bool ToggleAutoKey() override
    {
        autoKey = !autoKey;
        return autoKey;
    }
    // Each output has its own state, which starts at 0, so repeated calls for one output return 1,
    // 0, 1. The index must be 0 to 3, the range of outputs. Nothing is logged here either.
    int ToggleAlarmOutputKey(int output) override
    {
        outputs[output] ^= 1;
        return outputs[output];
    }
    void SetRepeatCommand(int code, int parameter) override { m_log.Add("Repeat", code, parameter); }
    // The entry shows that the dialog was asked for, but not for which camera.
    void RunCruiseDialog(CTermCamera&) override { m_log.Add("RunCruiseDialog"); }

    // Public, so that tests set its answers directly, for example window.cell.recording = true.
    FakeActiveCell cell;
    FakeAssistScreen assist;
    bool hasActiveCell = true;

    bool screeningAnswer = true;
    // Not owned. A test that assigns a tree must keep it alive while commands run.
    const CRecGroup* tree = nullptr;
    TREE_SELECTION selection;
    std::set<const CTermCamera*> thermal;
    CTermCamera* wizardCamera = nullptr;
    bool alarmSoundOn = false;

    bool deviceManageChanged = false;
    bool eMapShown = false;
    bool videoFullScreen = false;
    bool mainPatrol = false;
    int assistSetting = 0;

    int sideTab = 0;
    QRect placement{100, 50, 800, 600};
    QSize screen{1600, 1000};

    // With one page of 16 cells a command for a larger layout has something to change. Setting
    // pageCount to 0 gives the case without a page.
    int pageCount = 1;
    int layout = 16;

    bool videoArea = true;
    bool patrolView = false;
    SPEED_SLIDER slider{100, 44, 1, 10}; // the thumb of position 5
    QString presetText = QStringLiteral("3");
    QString auxText = QStringLiteral("2");
    bool autoKey = false;
    int outputs[4] = {};

private:
    CallLog& m_log;
};
