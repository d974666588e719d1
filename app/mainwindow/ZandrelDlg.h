#pragma once

#include "app/tree/DeviceWalk.h"
#include "app/startup/ExitRecord.h"
#include "screening/HeadCounters.h"
#include "app/tree/IModelReloadHost.h"
#include "app/startup/ProgramModel.h"
#include "app/startup/VendorLayers.h"
#include "app/records/ThumbnailDlg.h"
#include "common/MessageReceiver.h"

#include <QDialog>
#include <QFont>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QTimer>

#include <array>
#include <map>
#include <memory>
#include <optional>

class CAlarmDispDlg;
class CAlarmSenders;
class CAlarmState;
class CAssistantScreens;
class CBackVideo;
class CDlgActualTimeAlarm;
class CDlgAudioBroadcast;
class CDlgLinkInfo;
class CDlgMsgTimer;
class CChannelWorker;
class CColorStatic;
class CControlKeyboards;
class CDeviceTreeView;
class CDiskAlarmState;
class CFlowStatisticsPoll;
class CLiveObjects;
class CMainEMap;
class CMainScreen;
class CMainWindowCommands;
class CMainWindowMessages;
class CMainWindowServices;
class CMainWindowTimers;
class CPreviewPlacement;
class IPreviewScreen;
class CRemoteSetupLogin;
class CScreeningHost;
class CSidePanels;
class CVideoAreaHost;
class CImageTabCtrl;
class CMyBitmapStatic;
class CMyFourButton;
class CMyTreeCtrl;
class CQuietExitListener;
class CTermCamera;
class CTitleBmpStatic;
class CTreeItemDrag;
class CTvWallHost;
class CZandrelApp;
class QLabel;
struct sqlite3;

// The main window: a borderless window over the whole screen, drawn from
// the current skin. It starts hidden off the screen, brings up the vendor
// libraries and the base model, then on WM_START_LOGIN ends the loading
// window, logs the operator in and only then creates the device model.
// It ends through ExitSystem (close box, close button), OnQuietExit (the
// quiet-exit request) or a login cancelled at start; all three mark an
// orderly end in exit.ini. It owns the parts of the running window (video
// area, device tree view, live objects, message handlers, timers, workers)
// and forwards to them. GUI thread only.
class CZandrelDlg : public CMessageReceiver<QDialog>, public IModelReloadHost {
    Q_OBJECT
public:
    static constexpr int kDialog = 102;
    static constexpr int kLogLogin = 277;
    static constexpr int kLogRelogin = 283;
    static constexpr int kLogExit = 278;
    static constexpr int kMaxModalDepth = 32;
    static constexpr int kLogAbnormalExit = 414;

    // app may be null (no loading window to end).
    explicit CZandrelDlg(CZandrelApp* app, QWidget* parent = nullptr);
    ~CZandrelDlg() override;

    // The start-up sequence; the window stays hidden off the screen.
    void OnInitDialog();
    // Ends the loading window and brings the window up over the screen.
    void BringToFront();
    // The automatic login or the login dialog; false when it was cancelled.
    bool LoginAtStart();
    // The login command: another user logs in; a cancel keeps the current one.
    void OnMenuLogin();

    // The close box: confirms the user (unless the automatic login or the
    // parameters spare it), then ends in order. A cancelled confirmation
    // changes nothing.
    void ExitSystem();
    // The quiet-exit request: ends in order without asking. Dialogs of the
    // program that run their own loop are ended first, as if cancelled; the
    // exit goes on once their loops have returned, so that no code waiting
    // on a dialog resumes over a released model.
    void OnQuietExit();
    // Saves and deletes the model, then cleans up the vendor libraries; may
    // run more than once.
    void ReleaseAll();

    // What the toolbar's buttons report (id, SKINBUTTON_ event, MK_ flags), to
    // the toolbar dispatcher.
    void OnToolButton(unsigned id, int event, unsigned keyFlags);
    // Lays the window out from the skin again (also after a display change).
    void LayoutSkin();
    // After the SMS settings' Apply: starts the SMS sender, restarts it when
    // its line settings changed, else gives it the new retry settings.
    void ApplySmsSettings();
    // The side tab's other page: the device tree or the PTZ panel.
    void ToggleSideTab();
    // The PTZ and matrix panels; null before the start-up sequence.
    CSidePanels* SidePanels() const { return m_sidePanels.get(); }
    // The screen's size changed: the window covers it again in fonts scaled
    // to it, laid out anew.
    void OnDisplayChange();

    // The 1 s clock: clock texts, the device walk and the heartbeat.
    void OnClockTimer();
    // Replaces the device model by its file; cells, tree and live objects
    // follow the new model, and the cameras shown are linked again.
    void ReloadDeviceModel();
    // The camera's temperature unit (0 Celsius, 1 Fahrenheit) when it has a
    // channel; a change the camera takes has its server's streams reopened.
    void SetCameraTemperatureUnit(CTermCamera& camera, int unit);

    // ---- IModelReloadHost ----
    void CloseAudioBroadcast() override;
    void ClearEMapViews() override;
    void ReloadEMapTrees() override;

    CMyFourButton* ToolButton(unsigned id) const;
    // The toolbar dispatcher, view modes, menus and shortcuts; null before
    // the start-up sequence.
    CMainWindowCommands* Commands() const { return m_commands.get(); }
    CBackVideo* VideoArea() const { return m_videoArea; }
    // Null without the real-time alarm list.
    CDlgActualTimeAlarm* AlarmList() const { return m_alarmList; }
    // The slide-up message window; null before the start-up sequence.
    CDlgMsgTimer* MessageWindow() const { return m_dlgMsgTimer; }
    // The audio-broadcast dialog, hidden until its ShowBroadcast.
    CDlgAudioBroadcast* AudioBroadcast() const { return m_pDlgAudioBroadcast.get(); }
    CMyTreeCtrl* DeviceTree() const { return m_treeDevices; }
    CDeviceTreeView& DeviceTreeView() const { return *m_treeView; }
    // The main screen's e-map; null before the start-up sequence.
    CMainEMap* EMap() const { return m_emap.get(); }
    CPreviewPlacement& Placement() const { return *m_placement; }
    // The assistant screens, one per further monitor; null before the
    // start-up sequence.
    CAssistantScreens* AssistantScreens() const { return m_assistScreens.get(); }
    CVideoAreaHost& AreaHost() const { return *m_areaHost; }
    CProgramModel& Model() { return m_model; }
    // The TV wall's panel and preview pane (absent without the switch).
    CTvWallHost& TvWall() const { return *m_tvWall; }
    // The control keyboards; null before the start-up sequence.
    CControlKeyboards* ControlKeyboards() const { return m_keyboards.get(); }
    // People screening; null before the start-up sequence.
    CScreeningHost* Screening() const { return m_screening.get(); }
    // The alarm sound, mute and start time the toolbar and the channels
    // share; silent until the program gives it a sound output.
    CAlarmState& AlarmState() const { return *m_alarm; }
    const CHeadCounters& HeadCounters() const { return m_heads; }
    // The main screen takes part in the patrol (lang.ini, read at start-up);
    // the patrol start command of the main menu reads it.
    int MainScreenLoop() const { return m_bMainScreenLoop; }
    // flowstatistics.db of the program folder; null when it cannot be opened.
    sqlite3* FlowDb() const { return m_pFlowDb; }

signals:
    // The window is up after the login (also when the model failed).
    void broughtToFront();

protected:
    bool OnMessage(CMessageEvent& message) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void reject() override;

private:
    // The server whose camera the selected cell shows, for the thumbnails.
    std::optional<CThumbnailDlg::Server> SelectedCellServer() const;
    void OnStartLogin();
    void OnAfterLogin();
    // Device management on a copy of the tree; true when it saved a change.
    bool RunDeviceManage(bool autoSearch);
    void ShowModel();
    // The shown cameras' channels opened, or every server linked when the
    // parameters ask for it.
    void LinkShownCameras();
    std::vector<IPreviewScreen*> PreviewScreens() const;
    void ReleaseLiveParts();
    void CreateParts();
    void StartFlowPoll();
    void CreateScreening();
    void CreateEMap();
    void StopWorkers();
    void CreateControls();
    void CreateFonts(int screenWidth, int mainFontUnits);
    void ApplyFonts();
    void CreateToolbar();
    // The real-time alarm list at its skin place, shown; the window has one
    // only when OPENALARMWND asks for it at start-up.
    void CreateAlarmListWnd();
    void CreateCommands();
    void CreateControlKeyboards();
    void CreateTvWall();
    void AddToolbarTooltips();
    void ApplyTextColors();
    void LayoutSideTab();
    void LayoutStatics();
    void LayoutCounters();
    void LayoutHeadCaptions();
    void LayoutToolButtons();
    void LayoutVideoArea();
    void InstallCrashReporter() const;
    void StartNetworkServices();
    // The alarm-output port of the PTZ protocol library into g_hAlarmOutPort.
    void OpenSerialPorts();
    void CloseSerialPorts();
    void StartMail();
    // The SMS sender when the phone alarms are on; a failed start is told.
    void StartSms();
    // The SMS settings (32908) while phone alarms are on; true when taken.
    bool RunOwnCommand(int command);
    void ShowTextsLater(const QStringList& texts);
    void CheckLastExit();
    void OpenFlowDb();
    void WriteHeartbeat();
    void WriteSystemLog(unsigned textId) const;
    void ShowLangMessageLater(unsigned textId);
    // The steps every orderly end shares.
    void EndInOrder();
    void CloseModalDialogs();
    bool ConfirmExit();

    CZandrelApp* m_app;
    CProgramModel m_model;
    CVendorLayers m_vendors;
    CExitRecord m_exitRecord;
    std::unique_ptr<CQuietExitListener> m_quietExit;
    QTimer m_clockTimer;
    QTimer m_flowPollTimer;
    sqlite3* m_pFlowDb = nullptr;
    bool m_bAllowClose = false;
    int m_bMainScreenLoop = 1;
    bool m_bEnded = false;
    int m_nMainLoopLevel = 0; // the event-loop depth of the window's own loop

    QFont m_fontMain;
    QFont m_fontCounters;
    QPixmap m_hBackground;
    QRect m_rcCounters;
    CMyBitmapStatic* m_logo = nullptr;
    CTitleBmpStatic* m_title = nullptr;
    CMyTreeCtrl* m_treeDevices = nullptr;
    CImageTabCtrl* m_tab = nullptr;
    CColorStatic* m_time = nullptr;
    CColorStatic* m_date = nullptr;
    std::map<int, CColorStatic*> m_counters; // by control number
    std::array<CColorStatic*, 3> m_headCaptions{}; // 1669, 1670, 1671
    CHeadCounters m_heads;
    std::map<unsigned, CMyFourButton*> m_buttons;
    CBackVideo* m_videoArea = nullptr;
    CDlgActualTimeAlarm* m_alarmList = nullptr;
    CDlgMsgTimer* m_dlgMsgTimer = nullptr;
    std::unique_ptr<CAlarmDispDlg> m_alarmPopup;
    std::unique_ptr<CDlgLinkInfo> m_linkInfo; // g_pDlgLinkInfo, hidden
    std::unique_ptr<CDlgAudioBroadcast> m_pDlgAudioBroadcast;

    std::unique_ptr<CAlarmState> m_alarm;
    std::unique_ptr<CAlarmSenders> m_senders;
    std::unique_ptr<CLiveObjects> m_live;
    std::unique_ptr<CVideoAreaHost> m_areaHost;
    std::unique_ptr<CSidePanels> m_sidePanels;
    std::unique_ptr<CMainScreen> m_mainScreen;
    std::unique_ptr<CMainEMap> m_emap;
    std::unique_ptr<CAssistantScreens> m_assistScreens;
    std::unique_ptr<CDeviceTreeView> m_treeView;
    std::unique_ptr<CPreviewPlacement> m_placement;
    std::unique_ptr<CTreeItemDrag> m_treeDrag;
    std::unique_ptr<CMainWindowServices> m_services;
    std::unique_ptr<CChannelWorker> m_channelWorker;
    std::unique_ptr<CFlowStatisticsPoll> m_flowPoll;
    std::unique_ptr<CRemoteSetupLogin> m_remoteLogin;
    std::unique_ptr<CDiskAlarmState> m_diskAlarm;
    std::unique_ptr<CMainWindowMessages> m_messages;
    CDeviceWalk m_walk;
    std::unique_ptr<CMainWindowTimers> m_timers;
    std::unique_ptr<CScreeningHost> m_screening;
    std::unique_ptr<CMainWindowCommands> m_commands;
    std::unique_ptr<CTvWallHost> m_tvWall;
    // Its input devices call back until the library closes in the destructor's body.
    std::unique_ptr<CControlKeyboards> m_keyboards;
};

// The main window of the process.
extern CZandrelDlg* g_pMainDlg;
