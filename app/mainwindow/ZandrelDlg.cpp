/*
 * Builds the program's main window, wires its parts together, takes it through login and takes it
 * down again in a fixed order. OnInitDialog creates controls, parts, toolbar and commands off
 * screen and posts the login message. OnStartLogin then builds the device model, shows it and
 * opens the cameras' channels. Toolbar clicks pass through OnToolButton to m_commands, while
 * posted messages are offered to the keyboards, the e-map and m_messages in turn. Parts are
 * created one after another, so many of them hold lambdas that look up a later part at the time of
 * the call. Ending runs through EndInOrder, and the destructor repeats the release for whatever is
 * left.
 */
#include "app/mainwindow/ZandrelDlg.h"

#include "app/mainwindow/AssistantScreens.h"

#include "alarms/AlarmDispDlg.h"
#include "alarms/DlgActualTimeAlarm.h"
#include "alarms/SerialDeviceMap.h"
#include "alarms/SmspduUser.h"
#include "app/services/AlarmSenders.h"
#include "config/DeviceAddDialogs.h"
#include "config/DeviceManageDlg.h"
#include "config/DlgLinkInfo.h"
#include "app/services/AlarmState.h"
#include "app/tree/ChannelWorker.h"
#include "app/mainwindow/CounterLayout.h"
#include "app/tree/DeviceModelReload.h"
#include "app/tree/DeviceTreeView.h"
#include "app/services/DiskAlarmState.h"
#include "app/services/ISoundOut.h"
#include "app/services/FlowStatisticsPoll.h"
#include "app/mainwindow/LiveObjects.h"
#include "video/VLCMediaPlayer.h"
#include "app/mainwindow/MainEMap.h"
#include "app/mainwindow/MainScreen.h"
#include "app/mainwindow/MainWindowMessages.h"
#include "app/mainwindow/MainWindowServices.h"
#include "app/mainwindow/MainWindowTimers.h"
#include "app/mainwindow/PreviewPlacement.h"
#include "app/commands/RemoteSetupLogin.h"
#include "screening/ScreeningHost.h"
#include "app/mainwindow/SidePanels.h"
#include "app/services/SoundOut.h"
#include "app/commands/ToolButtonIds.h"
#include "app/mainwindow/MainWindowCommands.h"
#include "app/mainwindow/StartPage.h"
#include "app/startup/StartupSettings.h"
#include "app/startup/StoredFileReport.h"
#include "app/mainwindow/VideoAreaHost.h"
#include "app/startup/CrashReporter.h"
#include "app/startup/DlgIniLogIn.h"
#include "app/services/LocalSockets.h"
#include "app/startup/LoginCheck.h"
#include "app/services/NetworkServices.h"
#include "app/startup/QuietExitListener.h"
#include "app/startup/SiblingPrograms.h"
#include "app/mainwindow/TempVideo.h"
#include "app/mainwindow/TitleBmpStatic.h"
#include "app/tree/TreeItemDrag.h"
#include "app/mainwindow/TvWallHost.h"
#include "tvwall/DlgDecorderBk.h"
#include "tvwall/DlgDecoderVKey.h"
#include "app/mainwindow/ToolbarButtons.h"
#include "app/startup/WatchdogRecord.h"
#include "app/startup/ZandrelApp.h"
#include "app/mainwindow/ZandrelDlgMessages.h"
#include "config/DlgSmspdu.h"
#include "tvwall/DeCoderGroup.h"
#include "app/input/ControlKeyboards.h"
#include "app/notice/DlgMsgTimer.h"
#include "video/DlgAudioBroadcast.h"
#include "common/CurrentUser.h"
#include "common/IniFile.h"
#include "controls/LangWidgets.h"
#include "controls/LangMessageBox.h"
#include "controls/LangNumbers.h"
#include "common/ProgramFolder.h"
#include "common/SysLogWriter.h"
#include "controls/ColorStatic.h"
#include "controls/ImageTabCtrl.h"
#include "controls/LockWindow.h"
#include "controls/MyBitmapStatic.h"
#include "controls/MyFourButton.h"
#include "controls/MyTreeCtrl.h"
#include "controls/Skin.h"
#include "controls/SplashThead.h"
#include "controls/SkinLayout.h"
#include "model/RecGroup.h"
#include "model/SysParam.h"
#include "model/TermCamera.h"
#include "model/TermServer.h"
#include "model/VexoLoopGroup.h"
#include "model/VexoPageGroup.h"
#include "platform/tindrel/Tindrel.h"
#include "model/UserGroup.h"
#include "storage/DiskAdmin.h"
#include "video/BackVideo.h"
#include "video/VideoWnd.h"
#include "video/FlowPollLock.h"
#include "video/TemperatureLink.h"
#include "video/VideoChannel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QThread>

#include <cmath>
#include <sqlite3.h>
#include <unistd.h>

// Set in the constructor and cleared in the destructor, so it is null before the window exists and
// after it is gone.
CZandrelDlg* g_pMainDlg = nullptr;

namespace {

constexpr int kClockMs = 1000;
constexpr int kFlowPollMs = 5000;
constexpr int kWorkerStopMs = 5000;
constexpr int kStartPageLayout = 16;
constexpr uint8_t kSystemLogType = 2;
constexpr uint8_t kAbnormalExitLogType = 4;
// Font sizes are in pixels for a screen kDesignWidth wide; ScaledFont converts them to the real
// width.
constexpr int kMainFontUnits = 15;
constexpr int kCounterFontUnits = 12;
constexpr int kDisplayChangeFontUnits = 16;
constexpr int kDesignWidth = 1024;
constexpr int kLockAllParts = 1 | 2 | 4;
constexpr unsigned kEMapButton = 403;
constexpr unsigned kLoopButton = 402;
constexpr unsigned kStatusButton = 404;
constexpr unsigned kMp3TalkButton = 419;
constexpr unsigned kMoreLayoutsButton = 411;
constexpr int kAlarmOutputBaud = 9600;
constexpr unsigned kClearAlarmsButton = 451;
const QColor kTreeFallback(192, 192, 192);
const QString kMainFontFace = QStringLiteral("宋体");

constexpr int kTimeStatic = 1005;
constexpr int kDateStatic = 1006;

// Control number and skin key of the head captions. The index here is also the index in
// m_headCaptions, so both must keep the order total, abnormal, normal.
constexpr std::pair<int, const char*> kHeadCaptions[] = {
    {1669, "human_tot_pos"}, {1670, "human_abn_pos"}, {1671, "human_nor_pos"}};

// Captions run total, normal, abnormal, but values run total, abnormal, normal. A value's number
// therefore can't be had by adding 3 to its caption's: 1678 + 3 is 1681, the abnormal value and
// not the normal one.
enum Counter : int {
    kTotalCaption = 1677,
    kNormalCaption = 1678,
    kAbnormalCaption = 1679,
    kTotalValue = 1680,
    kAbnormalValue = 1681,
    kNormalValue = 1682,
};

// Without a primary screen the design size 1024 x 768 stands in, so callers can scale by the
// result without a check.
QSize ScreenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(kDesignWidth, 768);
}

// The numbers start at 0, so a key for which ReadSkinRect sets nothing gives an empty rectangle at
// the origin. Without a section an empty string is passed on.
QRect SkinRect(const char* key, const char* section = nullptr) {
    int x = 0, y = 0, w = 0, h = 0;
    ReadSkinRect(CSkin::LayoutFile(), QString::fromLatin1(key), &x, &y, &w, &h,
                 section ? QString::fromLatin1(section) : QString());
    return QRect(x, y, w, h);
}

QFont ScaledFont(int units, int screenWidth) {
    QFont font(kMainFontFace);
    font.setBold(true);
    // Scales with the width alone and rounds by adding 0.5 before the cast. 15 units on a 1920
    // wide screen give 28.125 + 0.5, cut to 28 pixels; 12 units give 22.5 + 0.5, which is 23.
    font.setPixelSize(static_cast<int>(static_cast<float>(units * screenWidth) / kDesignWidth + 0.5f));
    return font;
}

} // namespace

// The live objects get a function for the flow database instead of the pointer, because the
// database is opened late in OnInitDialog and the pointer would still be null here. The area host
// takes *m_live and so must be built after it.
CZandrelDlg::CZandrelDlg(CZandrelApp* app, QWidget* parent)
    : CMessageReceiver<QDialog>(parent), m_app(app), m_quietExit(std::make_unique<CQuietExitListener>(this)),
      m_alarm(std::make_unique<CAlarmState>(std::make_unique<CSoundOut>())),
      m_senders(std::make_unique<CAlarmSenders>(*this)),
      m_live(std::make_unique<CLiveObjects>(*this, [this] { return m_pFlowDb; })),
      m_areaHost(std::make_unique<CVideoAreaHost>(*this, *m_live)) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    g_pMainDlg = this;
    connect(&m_clockTimer, &QTimer::timeout, this, &CZandrelDlg::OnClockTimer);
    // The poll ends itself: once OnFlowPollTimer returns false the timer stops, and nothing but
    // StartFlowPoll starts it again.
    connect(&m_flowPollTimer, &QTimer::timeout, this, [this] {
        if (!CMainWindowTimers::OnFlowPollTimer(m_flowPoll.get()))
            m_flowPollTimer.stop();
    });
    if (QScreen* screen = QGuiApplication::primaryScreen())
        connect(screen, &QScreen::geometryChanged, this, &CZandrelDlg::OnDisplayChange);
}

// After an orderly end much of this has already run in EndInOrder. It runs here too because the
// window may be destroyed without one. The workers stop before the database closes and before the
// model goes.
CZandrelDlg::~CZandrelDlg() {
    // With m_commands gone, OnToolButton and ToggleSideTab do nothing, so a button event during
    // the rest of the teardown has no effect.
    m_commands.reset();
    m_clockTimer.stop();
    m_flowPollTimer.stop();
    StopWorkers();
    // A null handle is allowed here, which is the case when the database could not be opened.
    sqlite3_close_v2(m_pFlowDb);
    ReleaseAll();
    m_vendors.CloseInputDevices();
    // The area calls its host, which goes before the window's children do.
    delete m_videoArea;
    m_videoArea = nullptr;
    // Clears the global pointer only if it still means this window, so a newer window that has
    // registered itself keeps its entry.
    if (g_pMainDlg == this)
        g_pMainDlg = nullptr;
}

// The order matters throughout. Fonts come before the controls that use them, controls before the
// parts that take references to them, the toolbar before the commands that register its buttons,
// and the commands before the keyboards. LayoutSkin comes late since it places what the earlier
// steps created.
void CZandrelDlg::OnInitDialog() {
    const QSize screen = ScreenSize();
    CreateFonts(screen.width(), kMainFontUnits);
    CreateControls();
    CreateParts();
    TranslateDialog(kDialog, this);
    setWindowTitle(m_app ? m_app->Name() : QCoreApplication::applicationName());
    InstallCrashReporter();
    // Full size but out of sight: on a 1920 x 1080 screen the corner is at (-3840, -2160).
    // BringToFront moves the window to (0, 0) once the login starts.
    setGeometry(-2 * screen.width(), -2 * screen.height(), screen.width(), screen.height());
    QDir::setCurrent(CProgramFolder::Path());
    SiblingPrograms::RegisterAutostart(windowTitle(), QCoreApplication::applicationFilePath());
    // The loading window goes on animating meanwhile.
    CSplashThead::RunBeside([this] {
        m_vendors.Startup();
        m_model.LoadBase();
    });
    // OnClockTimer uses m_timers without a check, so the clock may start only after CreateParts.
    m_clockTimer.start(kClockMs);
    StartFlowPoll();
    StartNetworkServices();
    m_quietExit->Listen(LocalSockets::QuietExitPath());
    // Posted rather than called, so that login starts from the event loop, when the steps below
    // have been done. OnStartLogin relies on the commands and the layout they create.
    PostMessage(this, WM_START_LOGIN);
    CreateToolbar();
    for (unsigned hidden : {kMp3TalkButton, kMoreLayoutsButton})
        if (CMyFourButton* button = ToolButton(hidden))
            button->hide();
    CreateCommands();
    OpenSerialPorts();
    CreateControlKeyboards();
    // Has to come before WriteHeartbeat below: it examines what the previous run left in the exit
    // record, and this run's first heartbeat goes through the same record.
    CheckLastExit();
    StartMail();
    WriteHeartbeat();
    m_bMainScreenLoop = StartupSettings::ReadPatrolScreenState(0);
    m_vendors.OpenInputDevices();
    m_keyboards->OpenInputDevices();
    OpenFlowDb();
    LayoutSkin();
    m_videoArea->ResetPages();
}

// Creates the helper objects in order of dependence; most take references to earlier ones and none
// of them may be moved above what it dereferences. Commands and toolbar buttons don't exist yet,
// so they are reached through lambdas that run later.
void CZandrelDlg::CreateParts() {
    m_mainScreen = std::make_unique<CMainScreen>(*m_videoArea);
    m_assistScreens = std::make_unique<CAssistantScreens>(*m_areaHost, *m_videoArea);
    // Must precede CreateEMap and PreviewScreens below, as PreviewScreens asks m_assistScreens for
    // its screens to build the placement.
    m_assistScreens->Create(CBackVideo::kMaxCells);
    m_areaHost->SetAssistantScreens(m_assistScreens.get());
    m_alarmPopup = std::make_unique<CAlarmDispDlg>(this);
    m_alarmPopup->hide();
    m_linkInfo = std::make_unique<CDlgLinkInfo>(this);
    m_linkInfo->hide();
    g_pDlgLinkInfo = m_linkInfo.get();
    m_dlgMsgTimer = new CDlgMsgTimer(this);
    m_pDlgAudioBroadcast = std::make_unique<CDlgAudioBroadcast>(this);
    m_pDlgAudioBroadcast->hide();
    m_treeView = std::make_unique<CDeviceTreeView>(*m_treeDevices, *m_live);
    m_live->SetTreeView(m_treeView.get());
    m_areaHost->SetParts(m_videoArea, m_treeView.get());
    m_areaHost->SetHeadCounters(&m_heads);
    // The two functions are asked at the time of use, so the panels follow a change of the alarm
    // port or of the selected cell without being told.
    m_sidePanels = std::make_unique<CSidePanels>(*this, CZandrelApp::GetLanguageIndex(),
                                                 [this] { return m_live->AlarmOutputPort(); },
                                                 [this] { return SelectedCellServer(); });
    m_areaHost->SetSidePanels(m_sidePanels.get());
    m_live->SetPtzPanel(&m_sidePanels->Ptz());
    m_live->SetThumbnailRefresh([this] { m_sidePanels->RefreshThumbnails(); });
    // Takes the list of screens as it is now, which is why the assistant screens are created
    // further up.
    m_placement = std::make_unique<CPreviewPlacement>(PreviewScreens());
    m_treeDrag = std::make_unique<CTreeItemDrag>(*m_treeDevices, *m_placement);
    connect(m_treeDevices, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { m_placement->OnDoubleClick(item); });
    connect(m_treeDevices, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { m_placement->OnSelectionChanged(item); });
    // Everything dereferenced here must exist already. The lambda sends simulated button events
    // down the same path as real clicks.
    m_services = std::make_unique<CMainWindowServices>(CMainWindowServices::Parts{
        *this, *m_videoArea, *m_time, *m_date, m_exitRecord, *m_alarmPopup, *m_alarm, m_heads,
        [this](int id, int event, int arg) { OnToolButton(static_cast<unsigned>(id), event, static_cast<unsigned>(arg)); }});
    m_live->SetAlarmSide(*m_alarm, *m_mainScreen);
    CreateEMap();
    m_live->SetAssistantSide([this] { return m_assistScreens->AsAlarmScreens(); },
                             [this] { return m_areaHost->Talk().WithDevice(); });
    m_channelWorker = std::make_unique<CChannelWorker>(
        [](IVideoChannel& channel) { return static_cast<CVideoChannel&>(channel).TemperatureLink().DeferOpen(); });
    m_remoteLogin = std::make_unique<CRemoteSetupLogin>(this);
    m_diskAlarm = std::make_unique<CDiskAlarmState>(*m_services, DefaultClock());
    m_live->SetAlarmServices(*m_senders, *m_diskAlarm);
    m_messages = std::make_unique<CMainWindowMessages>(*m_services, *m_treeView, *m_channelWorker, *m_remoteLogin,
                                                       *m_diskAlarm, m_live->RestartList());
    m_timers = std::make_unique<CMainWindowTimers>(*m_services, m_walk);
    CreateScreening();
    m_tvWall = std::make_unique<CTvWallHost>(CTvWallHost::PARTS{
        *this, [this] { return CDeviceTreeView::CameraOf(m_treeDevices->currentItem()); }, [this] { ToggleSideTab(); }});
    m_live->SetTvWall(m_tvWall.get());
    // While the main screen holds the selection the PTZ panel gets the wall's shown canvas;
    // otherwise it gets null.
    m_sidePanels->SetPtzWall([this] { return m_mainScreen->HoldsSelection() ? m_tvWall->ShownCanvas() : nullptr; });
    // The dragged camera becomes the current tree item before the drop, but only over the wall's
    // pane, so a drag that ends elsewhere leaves the tree selection alone. An item without a
    // camera reaches DropCamera as null, and its result goes back to the drag.
    m_treeDrag->SetCameraDrop([this](QTreeWidgetItem* item, const QPoint& global) {
        CTermCamera* camera = CDeviceTreeView::CameraOf(item);
        if (camera && m_tvWall->OverPane(global))
            m_treeDevices->setCurrentItem(item);
        return m_tvWall->DropCamera(camera, global);
    });
    // A second connection to the same signal. Qt calls slots in the order they were connected, so
    // the placement has handled the new item before the TV wall follows it.
    connect(m_treeDevices, &QTreeWidget::currentItemChanged, this, [this] { m_tvWall->SyncTreeSelection(); });
}

// The TV wall's panel and pane, hidden; its keypad is a panel of the window.
void CZandrelDlg::CreateTvWall() {
    m_tvWall->Create(g_bTvWall);
    m_commands->SetTvWall(m_tvWall.get());
    // The wall may have no panel, and then there is no keypad to register with the window's
    // elements.
    if (m_tvWall->Panel())
        m_commands->Elements().AddPanel(CMainWindowElements::Panel::TvWallKeypad, &m_tvWall->Panel()->Keypad());
}

// The main screen's e-map; alarms of the channels reach it through the live objects.
void CZandrelDlg::CreateEMap() {
    m_emap = std::make_unique<CMainEMap>(*this, CZandrelApp::GetLanguageIndex(), [this] {
        // Queued, so the command runs from the event loop after the e-map's own call has returned,
        // and not in the middle of it.
        QMetaObject::invokeMethod(this, [this] { m_commands->OnCommand(MenuCommand::kEditEMap); }, Qt::QueuedConnection);
    });
    // The alarm side sees the e-map through these functions alone. They use m_commands unchecked,
    // which holds as alarms of channels come after login, when the commands exist.
    m_live->SetEMap(m_emap->Marks(), CAlarmLinkHost::EMAP_SIDE{
        [this] { return m_emap->Shown(); }, [this] { return m_emap->Editing(); },
        [this] { m_commands->OnCommand(MenuCommand::kEMapView); },
        [this](CVexoEMapDev* item) { m_emap->PopupDevice(item); }});
}

void CZandrelDlg::ClearEMapViews() {
    m_emap->ClearView();
    m_assistScreens->ClearEMapViews();
}

void CZandrelDlg::ReloadEMapTrees() {
    m_emap->ReloadTree();
    m_assistScreens->ReloadEMapTrees();
}

// A hidden dialog is left alone; reject() ends a visible one as its own cancel would.
void CZandrelDlg::CloseAudioBroadcast() {
    if (m_pDlgAudioBroadcast && m_pDlgAudioBroadcast->isVisible())
        m_pDlgAudioBroadcast->reject();
}

void CZandrelDlg::CreateScreening() {
    // The button is looked up at call time, since the toolbar is created after this and its map is
    // emptied at the end.
    m_screening = std::make_unique<CScreeningHost>(CScreeningHost::PARTS{
        [this] { return ToolButton(::ToolButton::kScreening); }, m_counters,
        [this] {
            // In full screen the video covers the counters, so there is nothing to repaint.
            if (!m_videoArea->IsFullScreen())
                update(m_rcCounters);
        },
        [this] { return m_commands ? m_commands->SelectedTreeItem() : TREE_SELECTION{}; }});
    // The services were built before the screening host and side panels were ready for them, so
    // they get both afterwards.
    m_services->SetScreening(m_screening.get());
    m_services->SetSidePanels(m_sidePanels.get());
}

void CZandrelDlg::StartFlowPoll() {
    // The callback saves the statistics of one channel; g_mtxFlowPoll is the lock that
    // ReloadDeviceModel also hands to the reload, so polling and the exchange of channels can be
    // kept apart.
    m_flowPoll = std::make_unique<CFlowStatisticsPoll>(
        g_mtxFlowPoll, [](IVideoChannel& channel) { static_cast<CVideoChannel&>(channel).TemperatureLink().SaveStatistics(); });
    m_flowPollTimer.start(kFlowPollMs);
}

// Bounded: a worker that does not end in time is left to the process end.
void CZandrelDlg::StopWorkers() {
    // Screening lets go of the channels before the workers stop. The checks are needed because the
    // destructor may run before CreateParts, and the two waits follow each other, so together they
    // can take up to 10 seconds.
    if (m_screening)
        m_screening->LetGoOfChannels();
    if (m_channelWorker)
        m_channelWorker->Stop(kWorkerStopMs);
    if (m_flowPoll)
        m_flowPoll->Stop(kWorkerStopMs);
}

void CZandrelDlg::OpenFlowDb() {
    const QByteArray path = QFile::encodeName(CProgramFolder::File(QStringLiteral("flowstatistics.db")));
    // NOMUTEX leaves the connection without its own lock: two threads must not use it at the same
    // time. CREATE makes the file at a first start.
    constexpr int kFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_SHAREDCACHE;
    if (sqlite3_open_v2(path.constData(), &m_pFlowDb, kFlags, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it has to be closed. The
        // pointer is then set to null so that users of the database can tell there is none.
        sqlite3_close_v2(m_pFlowDb);
        m_pFlowDb = nullptr;
    }
}

void CZandrelDlg::InstallCrashReporter() const {
    // Path, folder and process id are gathered now, at installation, and handed over as a finished
    // record.
    CCrashReporter::Install(LocalSockets::WatchdogPath(),
                            MakeWatchdogRecord(QCoreApplication::applicationFilePath(), CProgramFolder::Path(),
                                               static_cast<uint32_t>(::getpid())));
}

void CZandrelDlg::CreateFonts(int screenWidth, int mainFontUnits) {
    m_fontMain = ScaledFont(mainFontUnits, screenWidth);
    m_fontCounters = ScaledFont(kCounterFontUnits, screenWidth);
}

// Needs the tab, captions and counters, so it runs at the end of CreateControls. Time and date are
// not set here; OnDisplayChange does that itself.
void CZandrelDlg::ApplyFonts() {
    setFont(m_fontMain);
    m_tab->setFont(m_fontMain);
    for (CColorStatic* caption : m_headCaptions)
        caption->setFont(m_fontMain);
    for (const auto& [id, label] : m_counters)
        label->setFont(m_fontCounters);
}

void CZandrelDlg::OnDisplayChange() {
    const QSize screen = ScreenSize();
    // Only a window that BringToFront has placed at (0, 0) follows the new size. Before login it
    // lies off screen and must stay there.
    if (isVisible() && pos() == QPoint(0, 0))
        setGeometry(QRect(QPoint(0, 0), screen));
    // 16 units here against 15 at start: at a width of 1920 the main font becomes 30 pixels
    // instead of 28.
    CreateFonts(screen.width(), kDisplayChangeFontUnits);
    ApplyFonts();
    m_time->setFont(m_fontMain);
    m_date->setFont(m_fontMain);
    LayoutSkin();
    // LayoutSkin has just hidden the head captions and reset toolbar buttons, so the screening
    // state has to be applied again on top of it.
    m_screening->ReapplyAfterLayout();
}

void CZandrelDlg::CreateControls() {
    m_logo = new CMyBitmapStatic(this);
    m_title = new CTitleBmpStatic(this);
    m_treeDevices = new CMyTreeCtrl(this);
    m_tab = new CImageTabCtrl(this);
    m_tab->addTab(GetLangString(102));
    m_tab->addTab(GetLangString(971));
    m_tab->addTab(GetLangString(971));
    const QDateTime now = QDateTime::currentDateTime();
    m_time = new CColorStatic(this);
    m_date = new CColorStatic(this);
    m_time->setText(now.toString(QStringLiteral("hh:mm:ss")));
    m_date->setText(now.toString(QStringLiteral("yyyy-MM-dd")));
    for (CColorStatic* label : {m_time, m_date})
        label->setAlignment(Qt::AlignCenter);
    LangNumbers::SetControlNumber(m_time, kTimeStatic);
    LangNumbers::SetControlNumber(m_date, kDateStatic);
    const std::pair<int, const char*> counters[] = {
        {kTotalCaption, "总人数:"},   {kAbnormalCaption, "温度异常人数:"}, {kNormalCaption, "温度正常人数:"},
        {kTotalValue, "0"},           {kAbnormalValue, "0"},               {kNormalValue, "0"},
    };
    // Captions and values share one map under their control numbers. LayoutCounters indexes it
    // without a check, so the six entries made here must stay complete.
    for (const auto& [id, text] : counters) {
        auto* label = new CColorStatic(this);
        label->setText(QString::fromUtf8(text));
        LangNumbers::SetControlNumber(label, id);
        m_counters[id] = label;
    }
    for (size_t i = 0; i < m_headCaptions.size(); ++i) {
        m_headCaptions[i] = new CColorStatic(this);
        LangNumbers::SetControlNumber(m_headCaptions[i], kHeadCaptions[i].first);
    }
    // Order total, abnormal, normal, as in kHeadCaptions.
    m_heads.SetCaptions({m_headCaptions[0], m_headCaptions[1], m_headCaptions[2]});
    // A child of the window that also calls m_areaHost. The destructor deletes it by hand, because
    // Qt would delete it with the other children only after the host is gone.
    m_videoArea = new CBackVideo(*m_areaHost, CBackVideo::kMaxCells, this);
    ApplyFonts();
}

// The two services are independent: if the relay fails, the file service is still tried, and a
// failure costs a message but does not stop the start.
void CZandrelDlg::StartNetworkServices() {
    if (!NetworkServices::StartRelay(*g_pSysParam))
        ShowLangMessageLater(NetworkServices::kRelayFailedText);
    if (!NetworkServices::StartFileService(*g_pSysParam))
        ShowLangMessageLater(NetworkServices::kFileServiceFailedText);
}

// The serial control keyboard comes with the keyboard's PTZ control.
void CZandrelDlg::OpenSerialPorts() {
    // The setting counts from 0 and the device map from 1, so a stored 0 asks for port 1 and a
    // stored 2 for port 3. An empty path means there is no port to open.
    const QString device = CSerialDeviceMap::DevicePath(g_pSysParam->LINKAGECOMPORT + 1);
    // The port is opened only while no handle is held, so a second call can't lose an open one.
    if (!device.isEmpty() && !g_hAlarmOutPort)
        g_hAlarmOutPort = TINDREL_OpenAlarmPort(QFile::encodeName(device).constData(), kAlarmOutputBaud);
}

void CZandrelDlg::CloseSerialPorts() {
    // Taking the handle and clearing it in one step means the port is closed once, though
    // ReleaseAll runs both at the orderly end and in the destructor.
    if (const int port = g_hAlarmOutPort.exchange(0))
        TINDREL_CloseAlarmPort(port);
}

void CZandrelDlg::StartMail() {
    if (!m_senders->StartMail(*g_pSysParam))
        ShowLangMessageLater(CAlarmSenders::kMailFailedText);
}

void CZandrelDlg::StartSms() {
    // SMS needs both the feature switch and a list of recipients; otherwise nothing starts and
    // nothing is reported. Texts that come back are shown in one box.
    if (g_bPhoneAlarm && g_pSmsUsers)
        ShowTextsLater(m_senders->StartSms(true));
}

void CZandrelDlg::ApplySmsSettings() {
    if (g_bPhoneAlarm && g_pSmsUsers)
        ShowTextsLater(m_senders->ApplySmsSettings());
}

bool CZandrelDlg::RunOwnCommand(int command) {
    // Returning true says the command was dealt with here. With SMS switched off or no user list
    // the result is false, the same as for a command this window doesn't know.
    if (command == MenuCommand::kSmsSettings && g_bPhoneAlarm && g_pSmsUsers) {
        CDlgSmspdu dialog([this] { ApplySmsSettings(); }, this);
        dialog.exec();
        return true;
    }
    return false;
}

// The texts one under the other; the window goes on meanwhile.
void CZandrelDlg::ShowTextsLater(const QStringList& texts) {
    if (texts.isEmpty())
        return;
    auto* box = new QMessageBox(QMessageBox::Information, windowTitle(), texts.join(QLatin1Char('\n')),
                                QMessageBox::Ok, this);
    CentreOnOwnerWhenShown(*box);
    // open() returns at once, so no one here is left to delete the box; it deletes itself when
    // closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

// Start-up goes on while the message is up.
void CZandrelDlg::ShowLangMessageLater(unsigned textId) {
    // release() takes the box out of its smart pointer, which would otherwise destroy it at the
    // end of this function while it is still on screen. From then on WA_DeleteOnClose owns its
    // end.
    QMessageBox* box = CreateLangMessageBox(textId, MB_OK, this).release();
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void CZandrelDlg::CreateToolbar() {
    for (const ToolbarButtons::Button& entry : ToolbarButtons::CreationOrder()) {
        // Without a TV wall its buttons are not created at all, so ToolButton returns null for
        // them and callers have to check.
        if ((entry.flags & ToolbarButtons::kTvWallOnly) && !g_bTvWall)
            continue;
        auto* button = new CMyFourButton();
        button->Create(entry.id, this, [this](unsigned id, int event, unsigned keyFlags, QWidget*, int, int) {
            OnToolButton(id, event, keyFlags);
        });
        button->setVisible(!(entry.flags & ToolbarButtons::kHiddenAtCreation));
        button->setEnabled(!(entry.flags & ToolbarButtons::kDisabledAtCreation));
        m_buttons[entry.id] = button;
    }
    m_alarm->SetClearAlarmsButton(ToolButton(kClearAlarmsButton));
    ApplyTextColors();
    // With the setting off m_alarmList stays null, and its users test for that.
    if (g_pSysParam && g_pSysParam->OPENALARMWND)
        CreateAlarmListWnd();
}

// Before any channel exists: the channels read the list's pointer.
void CZandrelDlg::CreateAlarmListWnd() {
    m_alarmList = new CDlgActualTimeAlarm(this);
    m_live->SetAlarmList(m_alarmList);
    m_alarmList->RestorePlace();
    m_alarmList->show();
}

// Must follow CreateToolbar: the buttons and the alarm list are registered as they are now, and
// one created later would have to be added by hand, as CreateTvWall does with its keypad.
void CZandrelDlg::CreateCommands() {
    m_commands = std::make_unique<CMainWindowCommands>(CMainWindowCommands::PARTS{
        *this, *m_videoArea, *m_treeDevices, *m_alarm, [this] { OnMenuLogin(); }, [this] { ReloadDeviceModel(); },
        [this](bool autoSearch) { return RunDeviceManage(autoSearch); }, [this] { return m_live->AlarmOutputPort(); },
        m_emap.get()});
    CMainWindowElements& elements = m_commands->Elements();
    for (const auto& [id, button] : m_buttons)
        elements.AddButton(static_cast<int>(id), button);
    using Panel = CMainWindowElements::Panel;
    const std::pair<Panel, QWidget*> panels[] = {
        {Panel::VideoArea, m_videoArea}, {Panel::SideTab, m_tab},     {Panel::DeviceTree, m_treeDevices},
        {Panel::TitleStatic, m_title},   {Panel::TimeStatic, m_time}, {Panel::DateStatic, m_date},
        {Panel::Logo, m_logo},           {Panel::AlarmList, m_alarmList},
        {Panel::PtzPanel, &m_sidePanels->Ptz()}, {Panel::MatrixPanel, &m_sidePanels->Matrix()},
        {Panel::ThumbnailPanel, &m_sidePanels->Thumbnails()},
    };
    for (const auto& [panel, widget] : panels)
        elements.AddPanel(panel, widget);
    m_commands->SetPtzPanel(&m_sidePanels->Ptz());
    // Connected after the panels are registered, so that a change of tab finds them in place.
    connect(m_tab, &QTabBar::currentChanged, this, [this](int tab) { m_commands->SelectSideTabPage(tab); });
    m_commands->SetScreeningSwitch([this](int arg) { return m_screening->Toggle(arg); });
    m_commands->SetOwnCommands([this](int command) { return RunOwnCommand(command); });
    m_commands->SetAssistantScreens(m_assistScreens.get());
    // Last, when the elements, the PTZ panel, the screening switch and the own commands have been
    // set.
    m_commands->Start();
}

void CZandrelDlg::CreateControlKeyboards() {
    m_keyboards = std::make_unique<CControlKeyboards>(
        *this, *m_commands,
        CComKeyboardPtz::PARTS{*m_videoArea,
                               [this] {
                                   // A missing screening button counts as switched off.
                                   const CMyFourButton* button = ToolButton(::ToolButton::kScreening);
                                   return button && button->IsChecked();
                               },
                               [this](int code, int parameter) { m_commands->SetRepeatCommand(code, parameter); }});
    if (g_pSysParam)
        m_keyboards->OpenComKeyboard(*g_pSysParam);
}

void CZandrelDlg::ApplyTextColors() {
    const QString file = CSkin::LayoutFile();
    const QColor background =
        ReadSkinTextColor(file, QStringLiteral("time_date_bk_color"), QStringLiteral("1,56,90"));
    const QColor dateText = ReadSkinTextColor(file, QStringLiteral("date_txt_color"), QStringLiteral("255,255,255"));
    const QColor timeText = ReadSkinTextColor(file, QStringLiteral("time_txt_color"), QStringLiteral("255,255,255"));
    m_time->SetBoldFont(true);
    m_date->SetBoldFont(true);
    m_time->SetBkColor(background);
    m_date->SetBkColor(background);
    m_date->SetTextColor(dateText);
    m_time->SetTextColor(timeText);
    // The counters take their text colour from the time label; the skin has no key of their own
    // here.
    for (const auto& [id, label] : m_counters) {
        label->SetBkColor(background);
        label->SetTextColor(timeText);
    }
}

// Null for a button that was not created, and for every number after ReleaseAll has emptied the
// map.
CMyFourButton* CZandrelDlg::ToolButton(unsigned id) const {
    const auto found = m_buttons.find(id);
    return found != m_buttons.end() ? found->second : nullptr;
}

// Runs at start and again after a change of display, so it must work on controls already in use.
// It resets visibility as well as position.
void CZandrelDlg::LayoutSkin() {
    if (!m_treeDevices->SetBackgroundPicture(CSkin::File(QStringLiteral("treeback.bmp"))))
        m_treeDevices->SetBkColor(kTreeFallback);
    // Stretched to the screen without keeping its proportions. If the file is missing the pixmap
    // stays null and paintEvent fills the window with black.
    m_hBackground = QPixmap(CSkin::File(QStringLiteral("background.bmp")))
                        .scaled(ScreenSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    LayoutStatics();
    LayoutSideTab();
    LayoutCounters();
    LayoutHeadCaptions();
    LayoutToolButtons();
    LayoutVideoArea();
    m_emap->Layout(SkinRect("emapview", "VIDEO_WND"), SkinRect("emaptree", "VIDEO_WND"), SkinRect("emap_edit"));
    m_sidePanels->ReloadSkin();
    if (m_alarmList) {
        m_alarmList->RestorePlace();
        m_alarmList->show();
    }
    // Hidden first, after which m_heads decides which of them appear.
    for (CColorStatic* caption : m_headCaptions)
        caption->hide();
    m_heads.Show();
    AddToolbarTooltips();
    update();
}

std::optional<CThumbnailDlg::Server> CZandrelDlg::SelectedCellServer() const {
    // The tree lock is held while following cell, camera and server, and the result is built
    // before it is released, so a reload can't remove the server in between. An empty cell or a
    // camera without a server gives no result.
    std::lock_guard lock(CRecGroup::TreeLock());
    const CVideoWnd* cell = m_videoArea ? m_videoArea->SelectedCell() : nullptr;
    const CTermCamera* camera = cell ? cell->Camera() : nullptr;
    if (!camera || !camera->m_pServer)
        return std::nullopt;
    return CThumbnailDlg::Server{camera->m_pServer->m_strName, camera->m_pServer->m_strDeviceText};
}

void CZandrelDlg::ToggleSideTab() {
    if (m_commands)
        m_commands->ToggleSideTab();
}

void CZandrelDlg::LayoutStatics() {
    const QRect logo = SkinRect("logopos", "VIDEO_WND");
    m_logo->SetBitmap(CSkin::File(QStringLiteral("logo.bmp")), logo.width(), logo.height());
    m_logo->MoveTo(logo.x(), logo.y());
    m_title->SetTitleBitmap(CSkin::File(QStringLiteral("title.bmp")));
    m_title->setGeometry(SkinRect("titlepos", "VIDEO_WND"));
    m_treeDevices->setGeometry(SkinRect("treepos", "VIDEO_WND"));
    m_time->setGeometry(SkinRect("timepos", "VIDEO_WND"));
    m_date->setGeometry(SkinRect("datepos", "VIDEO_WND"));
}

void CZandrelDlg::LayoutSideTab() {
    const QRect place = SkinRect("tabpos", "VIDEO_WND");
    // One third of the strip, as there are three tabs, less 4 pixels unless so little is left. A
    // width of 240 gives 80 and then 76; a width of 12 gives 4, which stays 4.
    const int half = place.width() / 3;
    m_tab->SetItemSize(QSize(half > 4 ? half - 4 : half, place.height()));
    m_tab->setGeometry(place);
    const bool english = CZandrelApp::GetLanguageIndex() == 1;
    // Language 1 has its own pictures for the device list and thumbnail tabs; the PTZ tab uses one
    // pair for both.
    const QString variant = english ? QStringLiteral("_en") : QString();
    m_tab->SetTabImages(0, CSkin::File(QStringLiteral("tabdevlist%1_normal.bmp").arg(variant)),
                        CSkin::File(QStringLiteral("tabdevlist%1_press.bmp").arg(variant)));
    m_tab->SetTabImages(1, CSkin::File(QStringLiteral("tabptzctrl_normal.bmp")),
                        CSkin::File(QStringLiteral("tabptzctrl_sel.bmp")));
    m_tab->SetTabImages(2, CSkin::File(QStringLiteral("tabthumbnail%1_normal.bmp").arg(variant)),
                        CSkin::File(QStringLiteral("tabthumbnail%1_sel.bmp").arg(variant)));
}

void CZandrelDlg::LayoutCounters() {
    const CounterLayout layout = CounterLayout::Of(SkinRect("onview"), SkinRect("datepos", "VIDEO_WND"));
    m_counters[kTotalCaption]->setGeometry(layout.totalCaption);
    m_counters[kTotalValue]->setGeometry(layout.totalValue);
    m_counters[kAbnormalCaption]->setGeometry(layout.abnormalCaption);
    m_counters[kAbnormalValue]->setGeometry(layout.abnormalValue);
    m_counters[kNormalCaption]->setGeometry(layout.normalCaption);
    m_counters[kNormalValue]->setGeometry(layout.normalValue);
    // Kept for the screening host, whose callback repaints just this area.
    m_rcCounters = layout.area;
}

void CZandrelDlg::LayoutHeadCaptions() {
    for (size_t i = 0; i < m_headCaptions.size(); ++i)
        m_headCaptions[i]->setGeometry(SkinRect(kHeadCaptions[i].second, "VIDEO_WND"));
}

void CZandrelDlg::LayoutToolButtons() {
    const int language = CZandrelApp::GetLanguageIndex();
    for (unsigned id : ToolbarButtons::LayoutOrder()) {
        CMyFourButton* button = ToolButton(id);
        const ToolbarButtons::Button* entry = ToolbarButtons::Find(id);
        // Skips buttons that were not created, such as those of the TV wall.
        if (!button || !entry)
            continue;
        const QRect place = SkinRect(entry->key);
        const ToolbarButtons::BitmapFiles files = ToolbarButtons::FilesOf(*entry, language);
        // An empty name for the disabled picture must stay empty; run through CSkin::File it would
        // turn into a path and no longer mean that there is none.
        button->LoadBitmaps(CSkin::File(files.normal), CSkin::File(files.pressed), QString(),
                            files.disabled.isEmpty() ? QString() : CSkin::File(files.disabled), place.width(),
                            place.height());
        button->MoveTo(place.x(), place.y());
    }
    CMyFourButton* loop = ToolButton(kLoopButton);
    CMyFourButton* emap = ToolButton(kEMapButton);
    // The e-map button is enabled again only while the loop button is not checked, so a new layout
    // does not open the e-map during a running loop.
    if (loop && emap && !loop->IsChecked())
        emap->setEnabled(true);
    // Hidden after the pictures are loaded, so a new layout can't bring these two back.
    for (unsigned hidden : {kStatusButton, kMp3TalkButton})
        if (CMyFourButton* button = ToolButton(hidden))
            button->hide();
    if (emap && emap->IsChecked())
        emap->SetChecked(false);
}

void CZandrelDlg::LayoutVideoArea() {
    const QRect place = SkinRect("videownd", "VIDEO_WND");
    // Stored in full screen too, so that leaving it puts the area at the place of the new skin.
    // The widget itself is moved only in the normal view.
    m_videoArea->SetNormalRect(place);
    if (!m_videoArea->IsFullScreen()) {
        m_videoArea->setGeometry(place);
        m_videoArea->RefreshLayout();
    }
    m_videoArea->show();
}

void CZandrelDlg::AddToolbarTooltips() {
    for (unsigned id : ToolbarButtons::TooltipOrder()) {
        const ToolbarButtons::Button* entry = ToolbarButtons::Find(id);
        // Buttons that don't exist or have no tooltip text are passed over.
        if (CMyFourButton* button = ToolButton(id); button && entry && entry->tooltip)
            AddLangToolTip(button, entry->tooltip);
    }
}

void CZandrelDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (m_hBackground.isNull())
        painter.fillRect(rect(), Qt::black);
    else
        painter.drawPixmap(0, 0, m_hBackground);
}

bool CZandrelDlg::OnMessage(CMessageEvent& message) {
    switch (message.Message()) {
    case WM_START_LOGIN:
        // Noted before login opens a dialog with its own event loop. OnQuietExit compares with it
        // to see whether such a loop is still running.
        m_nMainLoopLevel = QThread::currentThread()->loopLevel();
        OnStartLogin();
        return true;
    case WM_QUIET_EXIT:
        OnQuietExit();
        return true;
    case WM_AFTER_LOGIN:
        OnAfterLogin();
        return true;
    default:
        // The first part that returns true ends the search. The checks matter because a message
        // can arrive before these parts are created.
        return (m_keyboards && m_keyboards->OnMessage(message)) || (m_emap && m_emap->OnMessage(message)) ||
               (m_messages && m_messages->OnMessage(message));
    }
}

// Runs once from the posted message. If the model can't be created, the wall, the pages and the
// screening are left out, but SMS, the report on stored files and broughtToFront still follow.
void CZandrelDlg::OnStartLogin() {
    BringToFront();
    if (!LoginAtStart()) {
        // A login cancelled at start ends the program in order.
        EndInOrder();
        return;
    }
    const auto showTree = [this](CRecGroup& tree) {
        m_treeView->Fill(tree);
        m_treeView->ExpandFirstRoot();
    };
    // The device tree is filled through the callback during creation, not afterwards.
    const bool created = m_model.CreateAfterLogin(m_videoArea, this, g_bPhoneAlarm, showTree);
    StartSms();
    if (created) {
        CreateTvWall();
        ShowModel();
        // After ShowModel, which may have filled empty pages for a first start, so these are part
        // of what is written.
        m_model.WriteBack();
        CMainWindowTimers::StartScreeningLater(*this, *m_services);
        // Posted, so the device dialog that may open from it doesn't hold up the rest of this
        // function.
        PostMessage(this, WM_AFTER_LOGIN);
    }
    StoredFileReport::ShowPending(*this);
    emit broughtToFront();
}

// The preview pages (a first start gets the first cameras) and their first
// page shown and linked.
void CZandrelDlg::ShowModel() {
    // The video area gets the groups before pages are synchronised. ReleaseLiveParts sets both
    // back to null before the model is released.
    m_videoArea->SetPageGroup(g_pPageGroup);
    m_videoArea->SetLoopGroup(g_pLoopGroup);
    ReloadEMapTrees();
    if (g_pLoopGroup)
        m_messages->WatchPatrolPages(*g_pLoopGroup);
    // Must come before SyncScreenPages and ShowFirstPage, which would otherwise work with the
    // empty pages.
    if (g_pPageGroup)
        CStartPage::FillWhenEmpty(*g_pPageGroup, *g_pRecGroup, kStartPageLayout);
    m_videoArea->SyncScreenPages(true);
    m_mainScreen->ShowFirstPage();
    m_mainScreen->HoldSelection();
    m_assistScreens->CreateModels();
    m_assistScreens->Show(m_commands->AssistScreenSetting());
    // Last, because without AUTOLINKALL it opens channels just for cameras that are shown, so the
    // pages must be up on the main and assistant screens.
    LinkShownCameras();
}

// The main screen comes first, the assistants after it. The pointers own nothing and hold as long
// as the screens do.
std::vector<IPreviewScreen*> CZandrelDlg::PreviewScreens() const {
    std::vector<IPreviewScreen*> screens{m_mainScreen.get()};
    for (IPreviewScreen* screen : m_assistScreens->AsPreviewScreens())
        screens.push_back(screen);
    return screens;
}

void CZandrelDlg::LinkShownCameras() {
    // With the setting on, all servers of the tree are connected; otherwise only channels of shown
    // cameras are opened, which leaves the other servers unconnected until needed.
    if (g_pSysParam->AUTOLINKALL) {
        CDeviceTreeView::ConnectAllServers(*g_pRecGroup);
    } else {
        m_mainScreen->OpenShownChannels();
        m_assistScreens->OpenShownChannels();
    }
}

void CZandrelDlg::ReloadDeviceModel() {
    if (!g_pRecGroup)
        return;
    // Screening and TV wall let go of the old channels and cameras before the reload replaces
    // them; otherwise they would keep pointers to objects that are gone. Linking and the screening
    // loop resume only when the new tree stands.
    m_screening->LetGoOfChannels();
    m_tvWall->LetGoOfTree();
    CDeviceModelReload reload(*this, *m_treeView, PreviewScreens(), g_mtxFlowPoll);
    reload.Run(m_model.DeviceTree());
    m_sidePanels->OnTreeReloaded();
    LinkShownCameras();
    m_screening->ResumeLoop();
}

// An empty device tree: device management opens with the LAN search.
void CZandrelDlg::OnAfterLogin() {
    // Goes the way of a click on the button, so device management opens through m_commands as it
    // does for the user.
    if (m_treeDevices->topLevelItemCount() == 0)
        OnToolButton(ToolButton::kDeviceManage, ToolButton::kReleased, ToolButton::kWithLanSearch);
}

bool CZandrelDlg::RunDeviceManage(bool autoSearch) {
    // Declared before the dialog, which keeps a pointer to it, and so destroyed after it. Without
    // a stream player an address counts as not reachable.
    CDeviceAddDialogs sources([this](const QString& url) {
        TuvikVLCMediaPlayer::VLCMediaPlayer* player = m_live->StreamPlayer();
        return player && player->ProbeUrl(url.toStdString());
    });
    CDeviceManageDlg dialog([this](const QString& name) { return m_treeView->IsServerOnline(g_pRecGroup, name); },
                            &sources, this);
    dialog.m_remoteSetup = [this](CTermServer& server) {
        // The server travels as a number because the handler takes a message parameter; the
        // pointer is used during this call, while the dialog holds the server.
        m_messages->OnServerRemoteSetup(reinterpret_cast<intptr_t>(&server));
    };
    dialog.SetServerDeleted([this](const QString& name) { m_tvWall->StopServerChannels(name); });
    dialog.SetAutoSearch(autoSearch);
    dialog.exec();
    // Tells the caller whether the device list was changed; this function reloads nothing itself.
    return dialog.Changed();
}

void CZandrelDlg::SetCameraTemperatureUnit(CTermCamera& camera, int unit) {
    // A camera without a channel has nowhere to put the unit, and the call does nothing.
    if (auto* channel = static_cast<CVideoChannel*>(camera.m_pChannel.get()))
        channel->TemperatureLink().SetTemperatureUnit(unit);
}

void CZandrelDlg::BringToFront() {
    // The splash ends first so that it doesn't lie over the login dialog that follows.
    if (m_app)
        m_app->StopSplash();
    setGeometry(QRect(QPoint(0, 0), ScreenSize()));
    show();
    raise();
    activateWindow();
}

bool CZandrelDlg::LoginAtStart() {
    // An auto-login user is copied to g_CurUser without a dialog. Without one the dialog decides,
    // and cancelling it returns false, on which OnStartLogin ends the program.
    if (const CUserData* user = g_pUserGroup ? LoginCheck::AutoLoginUser(*g_pUserGroup) : nullptr) {
        user->CopyTo(g_CurUser);
    } else {
        CDlgIniLogIn login(CDlgIniLogIn::kModeLogin, this);
        if (login.exec() != QDialog::Accepted)
            return false;
    }
    if (m_alarmList)
        m_alarmList->SelectCurrentUser();
    m_sidePanels->EnableKeys(true);
    WriteSystemLog(kLogLogin);
    return true;
}

void CZandrelDlg::OnMenuLogin() {
    CDlgIniLogIn login(CDlgIniLogIn::kModeLogin, this);
    // Unlike at start, cancelling here ends nothing: the window stays as it is and no log entry is
    // written.
    if (login.exec() != QDialog::Accepted)
        return;
    if (m_alarmList)
        m_alarmList->SelectCurrentUser();
    m_sidePanels->EnableKeys(true);
    WriteSystemLog(kLogRelogin);
}

void CZandrelDlg::WriteSystemLog(unsigned textId) const {
    // Silent when logging is off or there is no log. EndInOrder calls this before ReleaseAll,
    // while settings and log are still there.
    if (g_pSysParam && g_pSysParam->LOGSAVE && g_pSysLog)
        g_pSysLog->WriteLog(kSystemLogType, QString(), 0, GetLangString(textId));
}

void CZandrelDlg::CheckLastExit() {
    // A value comes back when the previous run did not end in order; it is the last heartbeat of
    // that run and is logged with the entry.
    const std::optional<QString> lastHeartbeat = m_exitRecord.CheckLastExit();
    if (lastHeartbeat && g_pSysParam->LOGSAVE && g_pSysLog)
        g_pSysLog->WriteLog(kAbnormalExitLogType, QString(), 0, GetLangString(kLogAbnormalExit), *lastHeartbeat);
}

void CZandrelDlg::WriteHeartbeat() {
    m_exitRecord.WriteHeartbeat(QDateTime::currentDateTime());
}

void CZandrelDlg::OnClockTimer() {
    m_timers->OnClockTimer();
}

void CZandrelDlg::OnToolButton(unsigned id, int event, unsigned keyFlags) {
    // Buttons exist before the commands do, and the destructor drops the commands first; clicks in
    // either span are ignored.
    if (m_commands)
        m_commands->OnToolButton(static_cast<int>(id), event, static_cast<int>(keyFlags));
}

bool CZandrelDlg::ConfirmExit() {
    // Either setting is enough to leave without asking. Otherwise the user has to confirm through
    // the login dialog in its confirm mode.
    if ((g_pUserGroup && g_pUserGroup->m_bRemember) || (g_pSysParam && g_pSysParam->SOFTEXITWAY))
        return true;
    CDlgIniLogIn confirm(CDlgIniLogIn::kModeConfirm, this);
    return confirm.exec() == QDialog::Accepted;
}

void CZandrelDlg::ExitSystem() {
    // A second request, for example from closing the window during the end, must not release
    // everything again.
    if (m_bEnded)
        return;
    if (!ConfirmExit()) {
        m_bAllowClose = false;
        return;
    }
    EndInOrder();
    LockDesktop(kLockAllParts, 0, 0);
}

void CZandrelDlg::OnQuietExit() {
    if (m_bEnded)
        return;
    CloseModalDialogs();
    // Rejecting a dialog does not yet leave its event loop: the function that opened it is still
    // on the stack and may use the model. If the main loop is level 1 and a dialog runs at 2, this
    // call queues itself and tries again until the level is back to 1.
    if (QThread::currentThread()->loopLevel() > m_nMainLoopLevel) {
        QMetaObject::invokeMethod(this, &CZandrelDlg::OnQuietExit, Qt::QueuedConnection);
        return;
    }
    EndInOrder();
}

// Cancels every modal window above the main window, the innermost first.
void CZandrelDlg::CloseModalDialogs() {
    // activeModalWidget gives the innermost window each time. The limit stops the loop if a window
    // refuses to close and would come back forever.
    for (int guard = 0; guard < kMaxModalDepth; ++guard) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == this)
            return;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }
}

void CZandrelDlg::EndInOrder() {
    // Set first, so that ExitSystem, OnQuietExit and closeEvent see the end under way and don't
    // start it again.
    m_bEnded = true;
    TempVideo::Clear();
    m_exitRecord.MarkOrderlyEnd();
    hide();
    // The log entry must be written before ReleaseAll, and the timers stop before it too, so no
    // tick reaches parts already released.
    WriteSystemLog(kLogExit);
    m_clockTimer.stop();
    m_flowPollTimer.stop();
    m_senders->StopMail();
    StopWorkers();
    ReleaseAll();
    // Opens reject() for one pass; it clears the flag again itself.
    m_bAllowClose = true;
    done(QDialog::Rejected);
}

// Goes from the users to what they use: keyboard and dialogs, then cells and tree, then the model,
// then the player and the vendor libraries. It runs at the orderly end and again in the
// destructor, so each step has to stand a second call.
void CZandrelDlg::ReleaseAll() {
    if (m_keyboards)
        m_keyboards->CloseComKeyboard();
    // Its links and capture end while the library and the groups exist.
    m_pDlgAudioBroadcast.reset();
    ReleaseLiveParts();
    m_vendors.StopNetworkServices();
    // No pop-up record outlives its channel or the camera SDK.
    if (m_alarmPopup)
        m_alarmPopup->StopWorker();
    if (g_bPhoneAlarm)
        m_senders->ShutdownSms();
    // After ReleaseLiveParts, because cells and tree items point into the model, and before
    // Cleanup, because its channels still need the vendor libraries to close.
    m_model.Release();
    m_live->ReleasePlayer();
    m_vendors.Cleanup();
    CloseSerialPorts();
    // A button may be the one whose click ends the program.
    for (auto& [id, button] : m_buttons)
        button->deleteLater();
    // From here ToolButton finds nothing, so no one gets a button that is waiting to be deleted,
    // and a second run has none to delete.
    m_buttons.clear();
}

// Cells and tree items point into the model: they let go of it first.
void CZandrelDlg::ReleaseLiveParts() {
    if (m_tvWall)
        m_tvWall->Release();
    if (m_emap)
        m_emap->Release();
    if (m_treeView)
        m_treeView->Clear();
    m_areaHost->Talk().Toggle(true, nullptr);
    if (m_assistScreens)
        m_assistScreens->Destroy();
    if (m_mainScreen)
        m_mainScreen->ReleaseAllCells();
    if (m_videoArea) {
        // The groups were lent by ShowModel and belong to the model, which is released next.
        m_videoArea->SetPageGroup(nullptr);
        m_videoArea->SetLoopGroup(nullptr);
    }
}

void CZandrelDlg::closeEvent(QCloseEvent* event) {
    if (m_bEnded) {
        event->accept();
        return;
    }
    // Refused at first in any case. If ExitSystem gets its confirmation, EndInOrder closes the
    // window through done(); if not, the window simply stays.
    event->ignore();
    ExitSystem();
}

// Esc closes nothing; only an orderly end may.
void CZandrelDlg::reject() {
    if (!m_bAllowClose)
        return;
    // Good for one close only; the next needs EndInOrder to allow it again.
    m_bAllowClose = false;
    QDialog::reject();
}
