#include "ChannelFixture.h"

#include "video/BackVideo.h"
#include "video/CellMenu.h"
#include "video/CellMouseThread.h"
#include "video/ChannelMessages.h"
#include "video/IPointTemperature.h"
#include "video/IVideoAreaHost.h"
#include "video/IStreamHost.h"
#include "video/MediaLibrary.h"
#include "video/VideoStream.h"
#include "video/VideoWnd.h"

#include "common/CurrentUser.h"
#include "common/Lang.h"
#include "controls/LangNumbers.h"
#include "common/ManualClock.h"
#include "common/ProgramFolder.h"
#include "controls/MyBitmapStatic.h"
#include "controls/StaticVideoWnd.h"
#include "model/TermCamera.h"
#include "model/TermServer.h"
#include "platform/hcnetsdk/HCNetSDK.h"
#include "platform/sim/SimRecorder.h"
#include "platform/sim/SimSite.h"
#include "platform/sim/SimUrlCamera.h"
#include "storage/DiskAdmin.h"
#include "model/VexoLoopGroup.h"
#include "model/VexoPageGroup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QCursor>
#include <QElapsedTimer>
#include <QMouseEvent>

#include <algorithm>
#include <numeric>

namespace {

class FakePointTemperature : public IPointTemperature {
public:
    bool HasTemperatureLink() const override { return true; }
    bool PointQueriesOn() const override { return true; }
    QSize VideoSize() const override { return QSize(384, 288); }
    void SetQueryPoint(QPoint point) override {
        std::lock_guard lock(m_mutex);
        m_point = point;
    }
    void SetTempLabel(const QRect& label) override {
        std::lock_guard lock(m_mutex);
        m_label = label;
        ++m_labels;
    }
    std::function<void()> DeferPointQuery() override {
        return [this] {
            std::lock_guard lock(m_mutex);
            ++m_queries;
        };
    }
    int Queries() const { std::lock_guard lock(m_mutex); return m_queries; }
    int Labels() const { std::lock_guard lock(m_mutex); return m_labels; }
    QPoint Point() const { std::lock_guard lock(m_mutex); return m_point; }
    QRect Label() const { std::lock_guard lock(m_mutex); return m_label; }

private:
    mutable std::mutex m_mutex;
    QPoint m_point;
    QRect m_label;
    int m_labels = 0;
    int m_queries = 0;
};

// The main window as the area sees it: full screen places the area over a
// fixed rectangle, everything else is recorded.
class FakeAreaHost : public IVideoAreaHost {
public:
    bool IsScreenLocked() const override { return locked; }
    void SetFullScreen(bool full, int layout) override {
        fullScreenCalls.push_back({full, layout});
        area->SetFullScreen(full, full ? QRect(0, 0, 800, 600) : QRect(0, 0, 640, 480), layout);
    }
    void FocusMainWindow() override {}
    void SelectTreeItemOf(const CTermCamera* camera) override { treeSelection = camera; }
    void RefreshThumbnails() override {}
    void ResetHeadCount() override { ++headCountResets; }
    void ClearAssistantSelections() override {}
    void SetMainAudioOn(bool) override {}
    void PreTranslateKey(QKeyEvent*) override {}
    void ShowPanelState(const PtzPanelState&) override {}
    void SetAlarmInLamps(const uint8_t*) override { ++inputLamps; }
    void SetAlarmOutStates(const uint8_t*) override {}
    bool ReadSpeedBar(PtzSpeedBar& bar) const override {
        bar = {44, 100, 1, 10}; // the fill of position 5
        return true;
    }
    void SetRepeatCommand(int code, int param) override { repeats.push_back({code, param}); }
    bool DropOnAssistantScreen(CVideoWnd*, QPoint) override { return false; }
    void ToggleTalk() override {}
    void ToggleAudio() override {}
    std::vector<CVexoPageGroup*> AssistantPageGroups() const override { return {}; }
    bool IsShownOnAssistantScreen(const CVideoChannel*) const override { return false; }
    std::unique_ptr<CVideoChannel> MakeLoopChannel(CTermCamera*) override { return nullptr; }
    bool TalkIsPlain() const override { return true; }
    void ResetTalkState() override {}
    void ClearScreenTalking() override {}
    void ShowLangMessage(unsigned textId) override { messages.push_back(textId); }
    bool ShowStreamSetup(CTermCamera* camera) override {
        streamSetups.push_back(camera);
        return streamSetupConfirmed;
    }
    void PlaySound(const QString& path) override { sounds.push_back(path); }
    IPointTemperature* PointTemperatureOf(CVideoChannel*) override { return &temperature; }

    CBackVideo* area = nullptr;
    bool locked = false;
    const CTermCamera* treeSelection = nullptr;
    int headCountResets = 0;
    int inputLamps = 0;
    std::vector<std::pair<bool, int>> fullScreenCalls;
    std::vector<std::pair<int, int>> repeats;
    std::vector<unsigned> messages;
    std::vector<CTermCamera*> streamSetups;
    bool streamSetupConfirmed = false;
    QStringList sounds;
    FakePointTemperature temperature;
};

// Mouse events as the window system delivers them to a cell.
void SendMouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button, QPoint pos) {
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void Press(QWidget* w, Qt::MouseButton b, QPoint p) { SendMouse(w, QEvent::MouseButtonPress, b, p); }
void Release(QWidget* w, Qt::MouseButton b, QPoint p) { SendMouse(w, QEvent::MouseButtonRelease, b, p); }
void Click(QWidget* w, Qt::MouseButton b, QPoint p) {
    Press(w, b, p);
    Release(w, b, p);
}
// Runs the event loop, timers included, until the test holds; false after
// timeoutMs.
bool RunUntil(const std::function<bool()>& test, int timeoutMs = 20000) {
    QElapsedTimer timer;
    timer.start();
    while (!test()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}
void DoubleClick(QWidget* w, QPoint p) {
    Click(w, Qt::LeftButton, p);
    Press(w, Qt::LeftButton, p);
    SendMouse(w, QEvent::MouseButtonDblClick, Qt::LeftButton, p);
    Release(w, Qt::LeftButton, p);
}

} // namespace

// A main window of 1000 x 700 holding the area at 640 x 480, one preview
// page of 16 cells with the cameras of Bay1 in cells 0-9.
class VideoAreaTest : public ChannelTest {
protected:
    void SetUp() override {
        ChannelTest::SetUp();
        g_CurUser.rights[12] = 1;
        m_window.resize(1000, 700);
        MakeArea(16);
        CVexoPage* page = m_group.AddPage(16);
        for (int cell = 0; cell < 10; ++cell)
            page->SetCamera(cell, Cam(cell));
        m_area->SyncScreenPages(false);
        m_area->ShowPage(0, 0, false);
        m_window.show();
    }
    void TearDown() override {
        m_area.reset();
        g_CurUser.rights[12] = 0;
        ChannelTest::TearDown();
    }
    void MakeArea(int cells) {
        m_area.reset();
        m_area = std::make_unique<CBackVideo>(m_host2, cells, &m_window);
        m_area->setGeometry(0, 0, 640, 480);
        m_area->SetNormalRect(QRect(0, 0, 640, 480));
        m_area->SetPageGroup(&m_group);
        m_group.m_pView = m_area.get();
        m_host2.area = m_area.get();
    }
    CTermCamera* Cam(int channel, const QString& server = QStringLiteral("Bay1")) {
        Channel(server, channel);
        return Camera(server, channel);
    }
    std::vector<int> VisibleCells() const {
        std::vector<int> cells;
        for (int i = 0; i < m_area->CellCount(); ++i) {
            if (m_area->Cell(i)->isVisible())
                cells.push_back(i);
        }
        return cells;
    }
    CVideoWnd* CellAt(int i) const { return m_area->Cell(i); }
    // Press on one cell and release over another point of the window.
    void Drag(int from, QPoint windowPoint) {
        CVideoWnd* source = CellAt(from);
        Press(source, Qt::LeftButton, source->rect().center());
        Release(source, Qt::LeftButton, source->mapFrom(&m_window, windowPoint));
    }
    QPoint CentreOf(int cell) const { return CellAt(cell)->mapTo(&m_window, CellAt(cell)->rect().center()); }
    // Leaves the mouse resting on a point of the cell until the PTZ zone
    // cursor shows.
    bool RestMouse(CVideoWnd* cell, QPoint point) {
        QCursor::setPos(cell->mapToGlobal(point));
        SendMouse(cell, QEvent::MouseMove, Qt::NoButton, point);
        return RunUntil([&] { return cell->cursor().shape() == Qt::SizeHorCursor; });
    }

    QWidget m_window;
    FakeAreaHost m_host2;
    CVexoPageGroup m_group;
    std::unique_ptr<CBackVideo> m_area;
};

// Double clicks go from 16 cells to one cell, to full screen, and back.
TEST_F(VideoAreaTest, DoubleClickCyclesOneCellFullScreenAndBack) {
    DoubleClick(CellAt(3), CellAt(3)->rect().center());
    EXPECT_EQ(m_area->GetPageLayout(), 1);
    EXPECT_EQ(VisibleCells(), std::vector<int>{3});
    EXPECT_EQ(CellAt(3)->geometry(), QRect(0, 0, 640, 480));
    EXPECT_EQ(m_area->SavedLayout(), 16);

    DoubleClick(CellAt(3), CellAt(3)->rect().center());
    EXPECT_TRUE(m_area->IsFullScreen());
    EXPECT_EQ(m_area->geometry(), QRect(0, 0, 800, 600));
    EXPECT_EQ(VisibleCells(), std::vector<int>{3});

    DoubleClick(CellAt(3), CellAt(3)->rect().center());
    EXPECT_FALSE(m_area->IsFullScreen());
    EXPECT_EQ(m_area->GetPageLayout(), 16);
    EXPECT_EQ(VisibleCells().size(), 16u);
    EXPECT_EQ(m_area->SavedLayout(), -1);
    EXPECT_TRUE(CellAt(3)->IsSelected());
}

// Dragging camera A from cell 2 onto cell 5 (camera B) exchanges them and
// selects cell 5.
TEST_F(VideoAreaTest, DragExchangesTwoCellsCameras) {
    CTermCamera* a = Cam(2);
    CTermCamera* b = Cam(5);
    Drag(2, CentreOf(5));
    const SCREEN_PAGE* page = m_area->Page(0);
    EXPECT_EQ(page->camera[2], b);
    EXPECT_EQ(page->camera[5], a);
    EXPECT_EQ(m_group.m_listPages[0]->m_pCameras[5], a);
    EXPECT_EQ(CellAt(5)->Camera(), a);
    EXPECT_EQ(CellAt(2)->Camera(), b);
    EXPECT_TRUE(CellAt(5)->IsSelected());
    EXPECT_FALSE(CellAt(2)->IsSelected());
}

// A release over no shown cell (outside the area, or over a cell of
// another view) and a drag without the right change nothing.
TEST_F(VideoAreaTest, DropsThatExchangeNothing) {
    m_area->SetLayout(4, 2);
    ASSERT_EQ(VisibleCells(), (std::vector<int>{0, 1, 2, 3}));
    CTermCamera* before = m_area->Page(0)->camera[2];
    Drag(2, QPoint(900, 650));
    EXPECT_EQ(m_area->Page(0)->camera[2], before);

    g_CurUser.rights[12] = 0;
    Drag(2, CentreOf(1));
    EXPECT_EQ(m_area->Page(0)->camera[2], before);
    EXPECT_EQ(m_area->DragCell(), nullptr);
}

// With the screen locked no left click, double click or drop acts; a right
// click still selects the cell, and starts no drag.
TEST_F(VideoAreaTest, LockedScreenIgnoresAllButTheRightButton) {
    m_host2.locked = true;
    Click(CellAt(6), Qt::LeftButton, CellAt(6)->rect().center());
    EXPECT_FALSE(CellAt(6)->IsSelected());
    DoubleClick(CellAt(6), CellAt(6)->rect().center());
    EXPECT_EQ(m_area->GetPageLayout(), 16);
    CTermCamera* before = m_area->Page(0)->camera[6];
    Drag(6, CentreOf(7));
    EXPECT_EQ(m_area->Page(0)->camera[6], before);

    Press(CellAt(6), Qt::RightButton, CellAt(6)->rect().center());
    EXPECT_TRUE(CellAt(6)->IsSelected());
    EXPECT_TRUE(m_area->IsActiveScreen());
    EXPECT_EQ(m_area->DragCell(), nullptr);
    EXPECT_EQ(m_host2.headCountResets, 0);
    EXPECT_EQ(m_host2.treeSelection, Camera(QStringLiteral("Bay1"), 6));
}

TEST_F(VideoAreaTest, LayoutsBeyondTheCellCountAreRefused) {
    m_area->SetLayout(25);
    EXPECT_EQ(m_area->GetPageLayout(), 16);
    m_area->SetActiveCell(9);
    m_area->SetLayout(4);
    EXPECT_EQ(VisibleCells(), (std::vector<int>{8, 9, 10, 11}));
    // Selecting a cell of another view brings that view up.
    m_area->SetActiveCell(1);
    EXPECT_EQ(VisibleCells(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(CellAt(1)->IsSelected());
    // Hidden cells are never hit: cell 9's old place now belongs to cell 1.
    EXPECT_EQ(m_area->HitTestCell(CellAt(9)->mapToGlobal(QPoint(5, 5))), 1);
    EXPECT_EQ(m_area->HitTestCell(m_window.mapToGlobal(QPoint(900, 650))), -1);
}

// PageNext at layout 1 steps through the cells with a live camera only.
TEST_F(VideoAreaTest, PageNextSkipsCellsWithoutCamera) {
    m_area->SetLayout(1, 8);
    m_area->PageNext();
    EXPECT_EQ(VisibleCells(), std::vector<int>{9});
    m_area->PageNext();
    EXPECT_EQ(VisibleCells(), std::vector<int>{0});
    m_area->PagePrev();
    EXPECT_EQ(VisibleCells(), std::vector<int>{9});
}

// The cell answers the channel's alarm notifications by type.
TEST_F(VideoAreaTest, CellAlarmNotifications) {
    CVideoWnd* cell = CellAt(3); // Bay1 channel 3
    CVideoChannel* own = Channel(QStringLiteral("Bay1"), 3);
    CVideoChannel* other = Channel(QStringLiteral("Bay1"), 4);
    struct Case {
        CVideoChannel* channel;
        int type, flags;
        bool alarm;
    } cases[] = {
        {other, 2, 1 << 3, false},   // another channel's message
        {own, 2, 1 << 2, false},     // motion on another channel bit
        {own, 2, 1 << 3, true},
        {own, 3, 1 << 3, true},
        {own, 4, 1 << 9, true},      // inputs alarm every camera without sensor contact
        {own, 9001, 0, true},        // temperature alarms whatever the flags
        {own, 12, 0xFFFF, false},
    };
    for (const Case& c : cases) {
        cell->ClearAlarmIcon();
        CMessageEvent alarm(WM_CELL_ALARM, reinterpret_cast<intptr_t>(c.channel), (intptr_t(c.type) << 16) | c.flags);
        QCoreApplication::sendEvent(cell, &alarm);
        EXPECT_EQ(cell->IsIconOn(CVideoWnd::AlarmIcon), c.alarm) << "type " << c.type << " flags " << c.flags;
    }
}

// Mouse PTZ: once the cursor has rested (its zone cursor shows), a press
// on the right-middle zone sends code 1 at the bar's speed and the release
// code 15; a cursor that moves on has to rest again.
TEST_F(VideoAreaTest, MousePtzSendsTheZoneCodes) {
    CVideoWnd* cell = CellAt(0);
    const QPoint rightMiddle(cell->width() - 5, cell->height() / 2);
    ASSERT_TRUE(RestMouse(cell, rightMiddle));
    Press(cell, Qt::LeftButton, rightMiddle);
    Release(cell, Qt::LeftButton, rightMiddle);
    ASSERT_EQ(m_host2.repeats.size(), 2u);
    EXPECT_EQ(m_host2.repeats[0], std::make_pair(1, 5));
    EXPECT_EQ(m_host2.repeats[1], std::make_pair(15, 5));

    const QPoint leftMiddle(5, cell->height() / 2);
    SendMouse(cell, QEvent::MouseMove, Qt::NoButton, leftMiddle);
    Press(cell, Qt::LeftButton, leftMiddle);
    Release(cell, Qt::LeftButton, leftMiddle);
    EXPECT_EQ(m_host2.repeats.size(), 2u);
}

// 64 cells show 64 live streams with their titles and skin icons; captions
// disappear once linked.
TEST_F(VideoAreaTest, SixtyFourCellsShowSixtyFourStreams) {
    MakeArea(64);
    m_group.m_listPages.clear();
    CVexoPage* page = m_group.AddPage(64);
    const QStringList bays{QStringLiteral("Bay1"), QStringLiteral("Bay2"), QStringLiteral("Bay3"), QStringLiteral("Bay4")};
    for (int cell = 0; cell < 64; ++cell)
        page->SetCamera(cell, Cam(cell % 16, bays[cell / 16]));
    m_area->SyncScreenPages(false);
    m_area->ShowPage(0, 0, true);
    m_area->show();
    for (int cell = 0; cell < 64; ++cell)
        static_cast<CVideoChannel*>(page->m_pCameras[cell]->m_pChannel.get())->OpenChannel(true, false);
    ASSERT_TRUE(WaitFor([&] {
        for (int cell = 0; cell < 64; ++cell) {
            if (!CellAt(cell)->IsShowingStream())
                return false;
        }
        return true;
    }, 60000));
    // A surface shows a picture once it is neither black nor a single colour.
    const auto showsPicture = [&](int cell) {
        const QImage shown = CellAt(cell)->VideoWindow()->grab().toImage();
        const QRgb centre = shown.pixel(shown.width() / 2, shown.height() / 2);
        const bool black = qRed(centre) + qGreen(centre) + qBlue(centre) == 0;
        return !(black && shown.pixel(shown.width() / 3, shown.height() / 3) == centre);
    };
    std::vector<int> blank(64);
    std::iota(blank.begin(), blank.end(), 0);
    WaitFor([&] {
        std::erase_if(blank, showsPicture);
        return blank.empty();
    }, 60000);
    EXPECT_EQ(blank, std::vector<int>{});
    for (int cell = 0; cell < 64; ++cell) {
        CVideoWnd* wnd = CellAt(cell);
        EXPECT_EQ(wnd->Title(), QStringLiteral("%1-Cam%2").arg(bays[cell / 16]).arg(cell % 16));
        EXPECT_TRUE(wnd->Caption().isEmpty()) << cell;
        for (int icon = 0; icon < CVideoWnd::IconCount; ++icon)
            EXPECT_GT(wnd->IconWidget(static_cast<CVideoWnd::Icon>(icon))->width(), 0) << cell;
    }
}

// While the channel's talk connects the talk icon blinks; afterwards it
// shows whether the talk runs.
TEST_F(VideoAreaTest, TalkIconBlinksWhileTheTalkConnects) {
    CVideoWnd* cell = CellAt(2);
    CVideoChannel* channel = Channel(QStringLiteral("Bay1"), 2);
    channel->SetTalkConnecting(true);
    cell->RefreshStatus();
    EXPECT_TRUE(RunUntil([&] { return cell->IsIconOn(CVideoWnd::TalkIcon); }));
    EXPECT_TRUE(RunUntil([&] { return !cell->IsIconOn(CVideoWnd::TalkIcon); }));

    channel->SetTalkConnecting(false);
    channel->SetTalkHandle(7);
    cell->RefreshStatus();
    EXPECT_TRUE(cell->IsIconOn(CVideoWnd::TalkIcon));
    channel->SetTalkHandle(-1);
    cell->RefreshStatus();
    EXPECT_FALSE(cell->IsIconOn(CVideoWnd::TalkIcon));
}

// In the patrol view a click selects a cell but no device-tree item of its own.
TEST_F(VideoAreaTest, PatrolViewClicksLeaveTheTreeAlone) {
    CVexoLoopGroup loop;
    for (int page = 0; page < 2; ++page) {
        CVexoLoopPage* loopPage = loop.AddPage(4, 10);
        for (int cell = 0; cell < 4; ++cell)
            loopPage->AddCamera(Cam(4 * page + cell));
    }
    m_area->SetLoopGroup(&loop);
    ASSERT_TRUE(m_area->EnableLoopView(true));
    ASSERT_TRUE(CellAt(0)->IsSelected());
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        m_host2.treeSelection = nullptr;
        Click(CellAt(0), button, CellAt(0)->rect().center());
        EXPECT_EQ(m_host2.treeSelection, nullptr) << button;
    }
    m_area->EnableLoopView(false);
}

// The temperature label sits above and right of the point, moved clear of
// the surface edges.
TEST(CellMouseThreadTest, LabelPlacement) {
    struct Case {
        int px, py, cw;
        QRect label;
    } cases[] = {
        {100, 100, 300, QRect(100, 80, 50, 20)},
        {100, 10, 300, QRect(132, 0, 50, 20)},    // at the top: below the cursor's top, 32 to the right
        {280, 100, 300, QRect(250, 80, 50, 20)},  // at the right edge: kept inside
        {280, 5, 300, QRect(250, 32, 50, 20)},    // both: 32 right, then 32 back and down
    };
    for (const Case& c : cases)
        EXPECT_EQ(CCellMouseThread::LabelRect(c.px, c.py, c.cw), c.label) << c.px << "," << c.py;
    EXPECT_EQ(CCellMouseThread::VideoPoint(100, 50, QSize(200, 100), QSize(384, 288)), QPoint(192, 144));
}

// Queries come at most every 40 ms, and never for a channel that left the
// tree.
TEST_F(VideoAreaTest, MouseThreadQueriesOnlyChannelsInTheTree) {
    CManualClock clock;
    IClock* previous = SetDefaultClock(&clock);
    FakePointTemperature& temperature = m_host2.temperature;
    {
        CCellMouseThread thread(m_host2);
        thread.SetChannel(Channel(QStringLiteral("Bay1"), 1));
        const CCellMouseThread::PointSnapshot point{QPoint(60, 40), QRect(1, 1, 200, 100)};
        thread.PostPoint(point);
        ASSERT_TRUE(WaitFor([&] { return temperature.Labels() == 1; }));
        EXPECT_EQ(temperature.Queries(), 0); // the first point has no predecessor
        clock.Advance(50);
        thread.PostPoint(point);
        ASSERT_TRUE(WaitFor([&] { return temperature.Labels() == 2; }));
        EXPECT_EQ(temperature.Queries(), 1);
        EXPECT_EQ(temperature.Point(), QPoint(113, 112));
        clock.Advance(30);
        thread.PostPoint(point);
        ASSERT_TRUE(WaitFor([&] { return temperature.Labels() == 3; }));
        EXPECT_EQ(temperature.Queries(), 1);

        CRecGroup::SetProcessTree(nullptr);
        clock.Advance(100);
        thread.PostPoint(point);
        thread.PostPoint({QPoint(60, 150), QRect(1, 1, 200, 100)});
    } // the destructor ends the thread after what was queued
    EXPECT_EQ(temperature.Labels(), 3);
    EXPECT_EQ(temperature.Queries(), 1);
    CRecGroup::SetProcessTree(&m_tree);
    SetDefaultClock(previous);
}

// A channel deleted while its cell still names it is never touched.
TEST_F(VideoAreaTest, MouseThreadLeavesADeletedChannelAlone) {
    CTermCamera* camera = Cam(12); // in no cell
    {
        CCellMouseThread thread(m_host2);
        thread.SetChannel(static_cast<CVideoChannel*>(camera->m_pChannel.get()));
        std::unique_ptr<IVideoChannel> removed;
        {
            std::lock_guard lock(CRecGroup::TreeLock());
            removed = std::move(camera->m_pChannel);
        }
        removed.reset();
        thread.PostPoint({QPoint(60, 40), QRect(1, 1, 200, 100)});
    }
    EXPECT_EQ(m_host2.temperature.Labels(), 0);
}

namespace {
class PlainStreamHost : public IStreamHost {
public:
    explicit PlainStreamHost(TuvikVLCMediaPlayer::VLCMediaPlayer& player) : m_player(player) {}
    TuvikVLCMediaPlayer::VLCMediaPlayer* StreamPlayer() override { return &m_player; }
    void SetTreeItemOnline(const CTermCamera*, bool) override {}
    void SetCruiseKey(const CTermCamera*, bool) override {}
    void CheckDiskAlarm() override {}
    void ShowRecordIcon(ICellView*, int) override {}
    void PictureStored(const QString&) override {}
    void ShowCellMessage(ICellView*, const QString&) override {}
    void ShowLangMessage(unsigned) override {}

private:
    TuvikVLCMediaPlayer::VLCMediaPlayer& m_player;
};
} // namespace

// The area of the fixture with a URL camera of the simulated site in cell 10
// of the preview page; its PTZ goes through the site's recorder.
class UrlCellTest : public VideoAreaTest {
protected:
    void SetUp() override {
        VideoAreaTest::SetUp();
        ASSERT_TRUE(m_player.IsEnabled());
        NET_DVR_Init();
        m_server.m_nKind = CTermServer::kUrlStream;
        m_server.m_strName = QStringLiteral("Yard");
        m_server.m_strAddress = QStringLiteral("127.0.0.1");
        m_server.m_wPort = 8000;
        m_server.m_strUser = QStringLiteral("admin");
        m_server.m_strPassword = QStringLiteral("pw");
        m_server.m_strUrl = QString::fromLatin1(m_source.Url());
        m_camera.m_strName = QStringLiteral("Lane");
        m_camera.m_pServer = &m_server;
        m_camera.IMAGESMOOTH = 200;
        m_camera.m_pStream = std::make_unique<CVideoStream>(m_streamHost, m_disks, &m_camera);
        m_group.m_listPages[0]->SetCamera(10, &m_camera);
        m_area->SyncScreenPages(false);
    }
    void TearDown() override {
        m_group.m_listPages[0]->ClearWindow(10);
        m_camera.m_pStream.reset();
        NET_DVR_Cleanup();
        VideoAreaTest::TearDown();
    }
    CVideoStream& Stream() const { return static_cast<CVideoStream&>(*m_camera.m_pStream); }
    QImage Picture(int cell) const { return CellAt(cell)->VideoWindow()->grab().toImage(); }

    CSimUrlCamera m_source;
    TuvikVLCMediaPlayer::VLCMediaPlayer m_player{kSystemMediaLibrary};
    PlainStreamHost m_streamHost{m_player};
    CDiskAdmin m_disks;
    CTermServer m_server;
    CTermCamera m_camera;
};

// Showing the page attaches the URL camera to its cell: the cell carries the
// camera's title, plays moving pictures, steers the camera with the mouse and
// shows the URL once the stream stops; leaving the page frees the cell.
TEST_F(UrlCellTest, PageShowsTheUrlCameraPlayingInItsCell) {
    m_area->ShowPage(0, 10, true);
    CVideoWnd* cell = CellAt(10);
    EXPECT_EQ(Stream().Cell(), cell);
    EXPECT_EQ(cell->Stream(), &Stream());
    EXPECT_EQ(cell->Camera(), &m_camera);
    EXPECT_EQ(cell->Title(), QStringLiteral("Yard-Lane"));
    ASSERT_TRUE(RunUntil([&] { return Stream().State() == CVideoStream::kPlaying && Stream().IsPtzLoggedIn(); }));
    EXPECT_TRUE(cell->Caption().isEmpty());
    const QImage before = Picture(10);
    ASSERT_TRUE(RunUntil([&] { return Picture(10) != before; }));
    const QImage first = Picture(10);
    ASSERT_TRUE(RunUntil([&] { return Picture(10) != first; })) << "the pictures move";

    const auto nvr = CSimSite::Instance().Recorder(QStringLiteral("Yard NVR"));
    const QPoint rightMiddle(cell->width() - 5, cell->height() / 2);
    ASSERT_TRUE(RestMouse(cell, rightMiddle));
    Press(cell, Qt::LeftButton, rightMiddle);
    EXPECT_TRUE(nvr->PtzState(1).moving);
    Release(cell, Qt::LeftButton, rightMiddle);
    EXPECT_FALSE(nvr->PtzState(1).moving);

    Stream().Stop(true);
    EXPECT_EQ(cell->Stream(), &Stream());
    EXPECT_EQ(cell->Caption(), m_server.m_strUrl);

    m_group.AddPage(16);
    m_area->SyncScreenPages(false);
    m_area->ShowPage(1, -1, false);
    EXPECT_EQ(Stream().Cell(), nullptr);
    EXPECT_EQ(cell->Stream(), nullptr);
    EXPECT_EQ(cell->Title(), QStringLiteral("Not assigned"));
}

// A left click on the URL camera's cell selects the camera in the tree; a
// right click selects only a channel's camera.
TEST_F(UrlCellTest, LeftClickSelectsTheUrlCameraInTheTree) {
    m_area->ShowPage(0, 0, true);
    CVideoWnd* cell = CellAt(10);
    ASSERT_EQ(cell->Stream(), &Stream());
    const struct {
        Qt::MouseButton button;
        const CTermCamera* selected;
    } cases[] = {{Qt::RightButton, nullptr}, {Qt::LeftButton, &m_camera}};
    for (const auto& c : cases) {
        m_host2.treeSelection = nullptr;
        m_area->SetActiveCell(0);
        Click(cell, c.button, cell->rect().center());
        EXPECT_EQ(m_host2.treeSelection, c.selected) << c.button;
    }
}

// A patrol page shows channels only: the URL stream of the preview page stops
// and leaves its cell.
TEST_F(UrlCellTest, PatrolViewStopsTheUrlStreamItNoLongerShows) {
    m_area->ShowPage(0, 10, true);
    ASSERT_TRUE(RunUntil([&] { return Stream().IsPlaying(); }));
    CVexoLoopGroup loop;
    for (int page = 0; page < 2; ++page)
        loop.AddPage(16, 10)->AddCamera(Cam(page));
    m_area->SetLoopGroup(&loop);
    ASSERT_TRUE(m_area->EnableLoopView(true));
    EXPECT_EQ(Stream().Cell(), nullptr);
    EXPECT_FALSE(Stream().IsPlaying());
    EXPECT_EQ(CellAt(10)->Stream(), nullptr);
    m_area->EnableLoopView(false);
    m_area->SetLoopGroup(nullptr);
}

// A cell that goes lets go of the URL stream it shows.
TEST_F(UrlCellTest, DeletedCellLetsGoOfItsStream) {
    m_area->ShowPage(0, 10, true);
    ASSERT_EQ(Stream().Cell(), CellAt(10));
    m_area.reset();
    EXPECT_EQ(Stream().Cell(), nullptr);
    EXPECT_FALSE(Stream().IsPlaying());
}

// ---- the cell's camera commands (menu 136) -----------------------------------------------------

namespace {
struct CellCommandCase {
    const char* name;
    int command;
    int right; // 0: none needed
    // Puts the channel where the command shows its effect.
    std::function<void(CVideoChannel&)> prepare;
    // Whether the command's action ran.
    std::function<bool(const CVideoChannel&, const FakeRecorder&, const FakeHost&, const CVexoPageGroup&)> acted;
};

template <int call> bool Recorded(const CVideoChannel&, const FakeRecorder& recorder, const FakeHost&,
                                  const CVexoPageGroup&) {
    return recorder.Calls() == std::vector<int>{call};
}

void Nothing(CVideoChannel&) {}

void PrintTo(const CellCommandCase& c, std::ostream* out) { *out << c.name; }
} // namespace

class CellCommandTest : public VideoAreaTest, public ::testing::WithParamInterface<CellCommandCase> {};

// Without its right a command shows text 319 (once, from the cell) and does
// nothing else; with the right, or needing none, it reaches the channel.
TEST_P(CellCommandTest, ChecksTheRightThenActsOnTheChannel) {
    const CellCommandCase& c = GetParam();
    for (const bool granted : {false, true}) {
        SCOPED_TRACE(granted ? "granted" : "refused");
        CVexoPage& page = *m_group.m_listPages[0];
        if (!page.m_pCameras[0]) {
            page.SetCamera(0, Cam(0));
            m_area->SyncScreenPages(false);
            m_area->ShowPage(0, 0, true);
        }
        CVideoChannel* channel = Channel(QStringLiteral("Bay1"), 0);
        ASSERT_EQ(CellAt(0)->Channel(), channel);
        if (channel->LinkState() == 3) {
            ASSERT_TRUE(OpenAndWait(channel));
        }
        c.prepare(*channel);
        m_recorder.Clear();
        m_host.messages.clear();
        m_host.setups.clear();
        m_host2.messages.clear();
        g_CurUser = CURRENT_USER();
        g_CurUser.rights[12] = 1;
        if (granted && c.right)
            g_CurUser.rights[c.right] = 1;

        CellAt(0)->OnCommand(c.command);

        const bool allowed = granted || c.right == 0;
        EXPECT_EQ(c.acted(*channel, m_recorder, m_host, m_group), allowed);
        EXPECT_EQ(m_host2.messages, allowed ? std::vector<unsigned>{} : std::vector<unsigned>{319});
        EXPECT_EQ(m_host.messages, std::vector<unsigned>{});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CellCommandTest,
    ::testing::Values(
        CellCommandCase{"remove", CCellMenu::kRemoveCell, 0, Nothing,
                        [](auto&, auto&, auto&, const CVexoPageGroup& group) {
                            return group.m_listPages[0]->m_pCameras[0] == nullptr;
                        }},
        CellCommandCase{"disconnect", CCellMenu::kDisconnect, 0, Nothing,
                        [](const CVideoChannel& channel, auto&, auto&, auto&) { return channel.LinkState() == 3; }},
        CellCommandCase{"connect", CCellMenu::kConnect, 0, [](CVideoChannel& channel) { channel.OpenChannel(false, false); },
                        [](const CVideoChannel& channel, auto&, auto&, auto&) { return channel.LinkState() != 3; }},
        CellCommandCase{"stop preview", CCellMenu::kStopPreview, 0, Nothing,
                        [](const CVideoChannel& channel, auto&, auto&, auto&) { return !channel.PreviewOn(); }},
        CellCommandCase{"disarm", CCellMenu::kDisarm, 0, [](CVideoChannel& channel) { channel.Arm(); },
                        [](const CVideoChannel& channel, auto&, auto&, auto&) { return !channel.IsArmed(); }},
        CellCommandCase{"arm", CCellMenu::kArm, 0, [](CVideoChannel& channel) { channel.Disarm(); },
                        [](const CVideoChannel& channel, auto&, auto&, auto&) { return channel.IsArmed(); }},
        CellCommandCase{"zoom mode", CCellMenu::kZoomRectOn, 0, [](CVideoChannel& c) { c.SetZoomRectMode(false); },
                        [](const CVideoChannel& channel, auto&, auto&, auto&) { return channel.IsZoomRectMode(); }},
        CellCommandCase{"start local record", CCellMenu::kStartLocalRecord, 9, Nothing,
                        [](auto&, const FakeRecorder& r, auto&, auto&) { return r.Calls() == std::vector<int>{1}; }},
        CellCommandCase{"stop local record", CCellMenu::kStopLocalRecord, 9, Nothing,
                        [](auto&, const FakeRecorder& r, auto&, auto&) { return r.Calls() == std::vector<int>{-1}; }},
        CellCommandCase{"start server record", CCellMenu::kStartServerRecord, 10, Nothing,
                        Recorded<FakeRecorder::kStartRemoteRecord>},
        CellCommandCase{"stop server record", CCellMenu::kStopServerRecord, 10, Nothing,
                        Recorded<FakeRecorder::kStopRemoteRecord>},
        CellCommandCase{"local snapshot", CCellMenu::kLocalSnapshot, 8, Nothing,
                        Recorded<FakeRecorder::kCaptureLocalPicture>},
        CellCommandCase{"server jpeg", CCellMenu::kServerJpeg, 8, Nothing, Recorded<FakeRecorder::kRemoteJpegCapture>},
        CellCommandCase{"start jpeg capture", CCellMenu::kStartJpegCapture, 8, Nothing,
                        Recorded<FakeRecorder::kStartJpegCapture>},
        CellCommandCase{"jpeg to local", CCellMenu::kJpegToLocal, 8, Nothing, Recorded<FakeRecorder::kSaveJpegToLocal>},
        CellCommandCase{"stop jpeg capture", CCellMenu::kStopJpegCapture, 8, Nothing,
                        Recorded<FakeRecorder::kStopJpegCapture>},
        CellCommandCase{"camera setup", CCellMenu::kCameraSetup, 11, Nothing,
                        [](const CVideoChannel& channel, auto&, const FakeHost& host, auto&) {
                            return host.setups == std::vector<CTermCamera*>{channel.Camera()};
                        }}),
    [](const ::testing::TestParamInfo<CellCommandCase>& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// The right button opens menu 136 with the items of the cell's state; the
// chosen item runs on the cell's channel.
TEST_F(VideoAreaTest, RightButtonOpensTheCameraMenu) {
    CVideoChannel* channel = Channel(QStringLiteral("Bay1"), 4);
    ASSERT_TRUE(OpenAndWait(channel));
    channel->Arm();
    CVideoWnd* cell = CellAt(4);
    std::vector<int> enabled;
    QTimer::singleShot(0, [&] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(popup);
        for (QAction* item : popup->findChildren<QAction*>()) {
            if (!item->menu() && item->isEnabled())
                enabled.push_back(LangNumbers::CommandNumber(item));
            if (LangNumbers::CommandNumber(item) == CCellMenu::kDisarm)
                popup->setActiveAction(item);
        }
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(popup, &enter);
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, cell->rect().center(), cell->mapToGlobal(cell->rect().center()));
    QApplication::sendEvent(cell, &event);
    std::sort(enabled.begin(), enabled.end());
    EXPECT_EQ(enabled, std::vector<int>({CCellMenu::kDisconnect, CCellMenu::kStopPreview, CCellMenu::kRemoveCell,
                                         CCellMenu::kDisarm, CCellMenu::kFlip}));
    EXPECT_FALSE(channel->IsArmed());
}

// A snapshot's result shows in the cell's box, which counts its five
// seconds down on its button; a stored picture plays the capture sound.
TEST_F(VideoAreaTest, SnapshotResultBoxCountsDownAndSoundPlays) {
    CVideoWnd* cell = CellAt(1);
    QStringList buttonTexts;
    QString shownText;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box->buttons().isEmpty())
            return;
        shownText = box->text();
        const QString text = box->buttons().first()->text();
        if (buttonTexts.isEmpty() || buttonTexts.back() != text)
            buttonTexts << text;
        if (buttonTexts.size() == 2)
            box->done(0);
    });
    poll.start(20);
    cell->ShowCellMessage(QStringLiteral("文件保存在:/store/a.bmp"));
    EXPECT_TRUE(shownText.isEmpty()) << "the box opens from the event loop, not inside its caller";
    ASSERT_TRUE(RunUntil([&] { return buttonTexts.size() == 2 && !QApplication::activeModalWidget(); }));
    poll.stop();
    EXPECT_EQ(shownText, QStringLiteral("文件保存在:/store/a.bmp"));
    ASSERT_EQ(buttonTexts.size(), 2);
    EXPECT_TRUE(buttonTexts[0].endsWith(QStringLiteral("(5s)"))) << buttonTexts[0].toStdString();
    EXPECT_TRUE(buttonTexts[1].endsWith(QStringLiteral("(4s)"))) << buttonTexts[1].toStdString();
    EXPECT_EQ(buttonTexts[0].chopped(4), buttonTexts[1].chopped(4));

    cell->PlayCaptureSound();
    EXPECT_EQ(m_host2.sounds, QStringList{CProgramFolder::File(QStringLiteral("cap.wav"))});
}

// Results that come while a cell's box is shown (a timed snapshot every
// second) open no box inside it: the latest one opens after it closes.
TEST_F(VideoAreaTest, ResultBoxesOpenOneAtATime) {
    QStringList shown;
    int mostOpen = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const auto boxes = QApplication::topLevelWidgets();
        const int open = static_cast<int>(std::count_if(boxes.begin(), boxes.end(), [](QWidget* widget) {
            return qobject_cast<QMessageBox*>(widget) && widget->isVisible();
        }));
        mostOpen = std::max(mostOpen, open);
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || (!shown.isEmpty() && shown.back() == box->text()))
            return;
        shown << box->text();
        if (shown.size() == 1) {
            CellAt(1)->ShowCellMessage(QStringLiteral("second"));
            CellAt(2)->ShowCellMessage(QStringLiteral("third"));
            QTimer::singleShot(200, box, [box] { box->done(0); });
        } else {
            box->done(0);
        }
    });
    poll.start(20);
    CellAt(0)->ShowCellMessage(QStringLiteral("first"));
    EXPECT_TRUE(RunUntil([&] { return shown.size() == 2 && !QApplication::activeModalWidget(); }));
    RunUntil([] { return false; }, 300);
    poll.stop();
    EXPECT_EQ(shown, QStringList({QStringLiteral("first"), QStringLiteral("third")}));
    EXPECT_EQ(mostOpen, 1);
}

// A language change reaches the area and, posted on, every cell; a menu
// opened afterwards carries the new texts.
TEST_F(VideoAreaTest, LanguageChangeRetranslatesAreaAndCells) {
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("English.ini"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("[STRINGTABLE]\r\n1011310=Camera cell\r\n1011320=Video area\r\n");
    out.close();
    SetLangFile(file);
    CMessageEvent reload(CBackVideo::kReloadLanguage, 0, 0);
    QCoreApplication::sendEvent(m_area.get(), &reload);
    EXPECT_EQ(m_area->windowTitle(), QStringLiteral("Video area"));
    EXPECT_TRUE(RunUntil([&] { return CellAt(m_area->CellCount() - 1)->windowTitle() == QStringLiteral("Camera cell"); }));
    for (int i = 0; i < m_area->CellCount(); ++i)
        EXPECT_EQ(CellAt(i)->windowTitle(), QStringLiteral("Camera cell")) << i;
    SetLangFile(QString());
}

// The URL camera of a cell takes the commands it has; its settings dialog,
// once confirmed, attaches the camera to the cell again.
TEST_F(UrlCellTest, CommandsReachTheUrlCamera) {
    m_area->ShowPage(0, 10, true);
    CVideoWnd* cell = CellAt(10);
    ASSERT_TRUE(RunUntil([&] { return Stream().IsPlaying(); }));
    cell->OnCommand(CCellMenu::kDisconnect);
    EXPECT_FALSE(Stream().IsPlaying());
    EXPECT_EQ(cell->Stream(), &Stream());
    cell->OnCommand(CCellMenu::kConnect);
    ASSERT_TRUE(RunUntil([&] { return Stream().IsPlaying(); }));

    g_CurUser.rights[11] = 0;
    cell->OnCommand(CCellMenu::kCameraSetup);
    EXPECT_EQ(m_host2.messages, std::vector<unsigned>{319});
    EXPECT_TRUE(m_host2.streamSetups.empty());
    g_CurUser.rights[11] = 1;
    cell->OnCommand(CCellMenu::kCameraSetup);
    EXPECT_EQ(m_host2.streamSetups, std::vector<CTermCamera*>{&m_camera});
    EXPECT_TRUE(Stream().IsPlaying()) << "a cancelled dialog leaves the camera alone";
    m_host2.streamSetupConfirmed = true;
    cell->OnCommand(CCellMenu::kCameraSetup);
    EXPECT_EQ(Stream().Cell(), cell);
    ASSERT_TRUE(RunUntil([&] { return Stream().IsPlaying(); }));
    g_CurUser.rights[11] = 0;

    cell->OnCommand(CCellMenu::kStartLocalRecord);
    EXPECT_EQ(Stream().RecordReasons(), 0) << "without the right";
}
