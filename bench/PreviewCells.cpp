// What the preview cells cost the GUI thread: 16 and 64 live simulated
// streams shown in the cells of the main video area, beside a bare grid of
// widgets that draw the same streams' QImages and nothing else. The figure
// is GUI-thread CPU per cell (milliseconds per second) and per painted
// frame; the goal is at most twice the bare grid.
//
//   bench_PreviewCells                      16 and 64 cells, 5 s each
//   bench_PreviewCells --show <file.png>    a 16-cell page of the demo site
//                                           with temperatures on the thermal
//                                           cells, kept on screen and saved

#include "ChannelBenchSite.h"

#include "video/BackVideo.h"
#include "video/IChannelHost.h"
#include "video/IVideoAreaHost.h"
#include "video/VideoChannel.h"
#include "video/VideoWnd.h"

#include "common/ProgramFolder.h"
#include "common/TextCodec.h"
#include "controls/StaticVideoWnd.h"
#include "model/RecGroup.h"
#include "model/TermCamera.h"
#include "model/TermData.h"
#include "model/TermServer.h"
#include "model/VexoPageGroup.h"
#include "platform/ravelink/Ravelink.h"
#include "platform/sim/SimServer.h"
#include "platform/sim/SimSite.h"
#include "platform/sim/SiteFile.h"
#include "platform/surface/VideoSurface.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace {

// The window keeps its size for both runs, so a cell measures about 320 x 240 with 16 cells and
// 160 x 120 with 64.
constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 960;

// This clock counts the calling thread only, so work in stream or decoder threads stays out of the
// figure. It has to be called on the GUI thread to mean anything here.
double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Runs the event loop (sleeping while idle) for that long.
void RunEvents(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// ---- the baseline: a widget that draws the last QImage it was given ----

class BareSurface : public QWidget, public VideoSurface {
public:
    // Tells Qt not to clear the background before painting. paintEvent must therefore cover the
    // whole widget each time, which it does.
    explicit BareSurface(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }
    QSize SurfaceSize() const override {
        std::lock_guard lock(m_mutex);
        return m_size;
    }
    // May be called from a thread other than the GUI thread, while QWidget::update may not, so the
    // update is queued to the widget's own thread. Updates still pending are merged by Qt, so
    // there can be fewer paints than frames. Assigning a QImage shares its pixels and keeps the
    // lock short.
    void PresentFrame(const QImage& frame) override {
        {
            std::lock_guard lock(m_mutex);
            m_frame = frame;
        }
        QMetaObject::invokeMethod(this, qOverload<>(&QWidget::update), Qt::QueuedConnection);
    }
    // Shared by all surfaces and never reset. Measure works with the difference between two
    // readings, so counts from an earlier run do no harm.
    static inline std::atomic<int64_t> paints{0};

protected:
    void paintEvent(QPaintEvent*) override {
        QImage frame;
        {
            std::lock_guard lock(m_mutex);
            // The shared copy keeps the pixels alive while the painter uses them, even if a new
            // frame arrives. Drawing happens outside the lock, so a stream is not held up by a
            // paint.
            frame = m_frame;
        }
        QPainter painter(this);
        // No frame has arrived yet. Since Qt does not clear the background, the area must still be
        // filled.
        if (frame.isNull())
            painter.fillRect(rect(), Qt::black);
        else
            painter.drawImage(rect(), frame);
        ++paints;
    }
    void resizeEvent(QResizeEvent* event) override {
        std::lock_guard lock(m_mutex);
        // The size is stored because SurfaceSize may be asked from another thread, where the
        // widget's own geometry must not be read. Before the first resize event it is an invalid
        // QSize.
        m_size = event->size();
    }

private:
    mutable std::mutex m_mutex;
    QSize m_size;
    QImage m_frame;
};

// ---- the main window as channels and cells see it ----

class Host : public bench::Host, public IVideoAreaHost {
public:
    // IVideoAreaHost
    bool IsScreenLocked() const override { return false; }
    // The cells need a host, but the bench has no main window behind them. These overrides do
    // nothing or return a neutral answer, so no work of a real window enters the measured CPU
    // time.
    void SetFullScreen(bool, int) override {}
    void FocusMainWindow() override {}
    void SelectTreeItemOf(const CTermCamera*) override {}
    void RefreshThumbnails() override {}
    void ResetHeadCount() override {}
    void ClearAssistantSelections() override {}
    void SetMainAudioOn(bool) override {}
    void PreTranslateKey(QKeyEvent*) override {}
    void ShowPanelState(const PtzPanelState&) override {}
    void SetAlarmInLamps(const uint8_t*) override {}
    void SetAlarmOutStates(const uint8_t*) override {}
    bool ReadSpeedBar(PtzSpeedBar&) const override { return false; }
    void SetRepeatCommand(int, int) override {}
    bool DropOnAssistantScreen(CVideoWnd*, QPoint) override { return false; }
    void ToggleTalk() override {}
    void ToggleAudio() override {}
    std::vector<CVexoPageGroup*> AssistantPageGroups() const override { return {}; }
    bool IsShownOnAssistantScreen(const CVideoChannel*) const override { return false; }
    std::unique_ptr<CVideoChannel> MakeLoopChannel(CTermCamera*) override { return nullptr; }
    bool TalkIsPlain() const override { return true; }
    void ResetTalkState() override {}
    void ClearScreenTalking() override {}
    // The qualified name selects the base class's version; without it the function would call
    // itself forever.
    void ShowLangMessage(unsigned textId) override { bench::Host::ShowLangMessage(textId); }
    bool ShowStreamSetup(CTermCamera*) override { return false; }
    void PlaySound(const QString&) override {}
    IPointTemperature* PointTemperatureOf(CVideoChannel*) override { return nullptr; }
};

// ---- site and tree ----

void BuildTree(CRecGroup& tree, const QString& siteFile) {
    // Puts all servers of the site file into a single group, numbered from 1 in file order. Each
    // camera belongs to its server and each server to the group, through the unique_ptr lists.
    const SimSiteSettings site = CSiteFile::Read(siteFile);
    CTermData* group = tree.AddGroup(nullptr, QStringLiteral("Site"));
    int id = 1;
    for (const SimServerConfig& config : site.servers) {
        auto server = std::make_unique<CTermServer>();
        server->m_nId = id++;
        server->m_strName = config.name;
        server->m_strAddress = config.address;
        server->m_wPort = static_cast<uint16_t>(config.port);
        server->m_strUser = config.user;
        server->m_strPassword = config.password;
        server->m_nChannels = config.channels;
        for (int channel = 0; channel < config.channels; ++channel) {
            auto camera = std::make_unique<CTermCamera>();
            camera->m_nChannel = channel;
            const QString name = config.channelNames.value(channel);
            // value returns an empty string when the site file names fewer channels than the
            // server has. Channel 0 without a name then becomes CH1.
            camera->m_strName = name.isEmpty() ? QStringLiteral("CH%1").arg(channel + 1) : name;
            server->m_listCameras.push_back(std::move(camera));
        }
        group->m_listServers.push_back(std::move(server));
    }
    // Runs once everything hangs in the tree. Cameras later follows m_pServer from a camera to its
    // server. The process tree is a plain pointer to the caller's object, so both run functions
    // clear it again before their tree is destroyed.
    tree.LinkParents(group);
    CRecGroup::SetProcessTree(&tree);
}

// With thermalFirst, six thermal cameras and a count of 16 give those six followed by ten others.
// Without it every camera lands in others and the walk's order is kept. The pointers still belong
// to the tree.
std::vector<CTermCamera*> Cameras(CRecGroup& tree, int count, bool thermalFirst) {
    std::vector<CTermCamera*> cameras, others;
    tree.WalkCameras(CTermData::WalkOrder::ServersFirst, [&](CTermCamera& camera) {
        const auto server = CSimSite::Instance().Server(camera.m_pServer->m_strName);
        const bool thermal = server && server->IsThermal(camera.m_nChannel);
        (thermalFirst && thermal ? cameras : others).push_back(&camera);
        return false;
    });
    cameras.insert(cameras.end(), others.begin(), others.end());
    // Only shortens the list: a site with fewer cameras than asked for gives a shorter list and no
    // null entries.
    cameras.resize(std::min<size_t>(cameras.size(), count));
    return cameras;
}

// The hottest point of a thermal picture with its temperature.
void DrawHottest(int stream, QPainter* painter, void*) {
    int width = 0, height = 0;
    RAVEL_ClientGetRealVideoSize(stream, &width, &height);
    const RAVEL_RECT whole{0, 0, width, height};
    REGION_TEMP_RESULT hottest;
    // The checks run in this order so that no temperature is asked for while the picture has no
    // size yet. A picture whose hottest point is below 30 degrees gets no mark.
    if (width <= 0 || !RAVEL_ClientGetRegionTempByRaw(stream, &whole, &hottest) || hottest.maxTemperature < 30)
        return;
    const QRect frame = painter->window();
    // Scales from picture to painter coordinates, which may differ in size: x = 80 in a picture
    // 160 wide lands at 160 in a window 320 wide. Multiplying before dividing keeps the integer
    // result exact to the pixel.
    const QPoint at(hottest.x * frame.width() / width, hottest.y * frame.height() / height);
    // From 37.3 degrees up the circle is red, below that it is green.
    const bool fever = hottest.maxTemperature >= 37.3f;
    painter->setPen(QPen(fever ? QColor(255, 70, 60) : QColor(80, 230, 120), 2));
    painter->drawEllipse(at, 8, 8);
    const QString text = QStringLiteral("%1C").arg(hottest.maxTemperature, 0, 'f', 1);
    const QRect label(at.x() + 10, at.y() - 22, 50, 20);
    painter->fillRect(label, Qt::white);
    painter->setPen(Qt::black);
    painter->drawText(label, Qt::AlignCenter, text);
}

// ---- the two ways of showing the streams ----

struct Figures {
    double cpuMsPerCellSecond = 0;
    double usPerFrame = 0;
    double framesPerSecond = 0;
};

// Returns differences between two readings, so earlier work does not count. For example 400 ms of
// CPU in 5 s with 16 cells and 2000 paints give 5 ms per cell and second, 200 us per frame and 400
// frames per second.
Figures Measure(int cells, int seconds, const std::function<int64_t()>& paints) {
    // Lets the streams and the first layout settle before the first reading.
    RunEvents(1500);
    const int64_t paintsBefore = paints();
    const double cpuBefore = ThreadCpuMs();
    QElapsedTimer wall;
    wall.start();
    RunEvents(seconds * 1000);
    const double cpu = ThreadCpuMs() - cpuBefore;
    // Uses the time that really passed, since a busy event loop can end later than asked.
    const double elapsed = wall.elapsed() / 1000.0;
    const int64_t painted = paints() - paintsBefore;
    // Without a single paint the cost per frame is reported as 0 instead of dividing by zero.
    return {cpu / elapsed / cells, painted ? cpu * 1000.0 / painted : 0, painted / elapsed};
}

Figures Bare(int cells, int seconds) {
    QWidget window;
    window.resize(kWindowWidth, kWindowHeight);
    auto* grid = new QGridLayout(&window);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    // 16 cells form a 4 x 4 grid and 64 an 8 x 8 one; any other number would also get eight
    // columns.
    const int columns = cells == 16 ? 4 : 8;
    std::vector<BareSurface*> surfaces;
    for (int i = 0; i < cells; ++i) {
        // The window is the parent and deletes the surfaces when this function returns. The
        // streams hold plain pointers to them and are therefore stopped before that.
        surfaces.push_back(new BareSurface(&window));
        grid->addWidget(surfaces.back(), i / columns, i % columns);
    }
    window.show();
    // Handling the show and resize events first gives the surfaces their sizes before any stream
    // asks for them.
    RunEvents(200);
    std::vector<int> streams;
    // The open record keeps only char pointers, so these byte arrays must outlive each ClientStart
    // call; name and address below do so within their loop pass.
    const QByteArray user = "admin", password = "pw";
    for (int i = 0; i < cells; ++i) {
        // Sixteen channels per server: cell 20 becomes channel 4 of server S1.
        const QByteArray name = "S" + QByteArray::number(i / 16);
        const QByteArray address = "10.0.0." + QByteArray::number(i / 16 + 1);
        RAVEL_OPEN_RECORD record;
        record.serverName = name.constData();
        record.user = user.constData();
        record.password = password.constData();
        record.channel = static_cast<uint8_t>(i % 16);
        record.surface = surfaces[i];
        streams.push_back(RAVEL_ClientStart(address.constData(), &record, 5050));
    }
    // Leaves the starts above half a second with a running event loop before video is requested.
    RunEvents(500);
    for (int stream : streams) {
        RAVEL_ClientStartVideo(stream);
        RAVEL_ClientSetDrawMode(stream, 1);
    }
    const Figures figures = Measure(cells, seconds, [] { return BareSurface::paints.load(); });
    for (int stream : streams)
        RAVEL_ClientStop(stream);
    return figures;
}

// Counts the paints of the cells' video surfaces.
class PaintCounter : public QObject {
public:
    int64_t paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // Returning false passes the paint on to the widget; true would swallow it and leave the
        // cell blank. Paint events arrive on the GUI thread, so the counter needs no atomic.
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

class Screen {
public:
    Screen(Host& host, const std::vector<CTermCamera*>& cameras, int cells, QSize size)
        : m_area(host, cells) {
        for (CTermCamera* camera : cameras) {
            auto channel = std::make_unique<CVideoChannel>(host, camera);
            // The channel is built outside the lock and only handed over under it, which keeps the
            // time the tree is locked short. The assignment also destroys a channel left from an
            // earlier screen.
            std::lock_guard lock(CRecGroup::TreeLock());
            camera->m_pChannel = std::move(channel);
        }
        m_area.resize(size);
        m_area.SetNormalRect(QRect(QPoint(0, 0), size));
        m_area.SetPageGroup(&m_group);
        // The group and the area refer to each other, and both links are set before the first page
        // is added. If there are fewer cameras than cells, the remaining cells get no camera.
        m_group.m_pView = &m_area;
        CVexoPage* page = m_group.AddPage(cells);
        for (size_t i = 0; i < cameras.size(); ++i)
            page->SetCamera(static_cast<int>(i), cameras[i]);
        m_area.SyncScreenPages(false);
        m_area.ShowPage(0, 0, false);
        m_area.show();
        // The filter sits on the inner video window, not on the cell, so repaints of the cell's
        // own frame are not counted as pictures.
        for (int i = 0; i < cells; ++i)
            m_area.Cell(i)->VideoWindow()->installEventFilter(&m_counter);
        // The channels are opened once the page is shown. The camera holds its channel through a
        // base type, and OpenChannel is called on the CVideoChannel created above.
        for (CTermCamera* camera : cameras)
            static_cast<CVideoChannel*>(camera->m_pChannel.get())->OpenChannel(true, false);
        QElapsedTimer timer;
        timer.start();
        // Waits at most 10 s and keeps the event loop going meanwhile. After that it goes on even
        // if some channels have not linked.
        while (timer.elapsed() < 10000 && !AllLinked(cameras))
            RunEvents(20);
    }
    // Closes the channels while the area and its cells still exist. The channel objects stay with
    // their cameras, and cells without a channel are skipped.
    ~Screen() {
        for (int i = 0; i < m_area.CellCount(); ++i) {
            if (CVideoChannel* channel = m_area.Cell(i)->Channel())
                channel->OpenChannel(false, false);
        }
    }
    static bool AllLinked(const std::vector<CTermCamera*>& cameras) {
        for (CTermCamera* camera : cameras) {
            if (camera->m_pChannel->LinkState() != 1)
                return false;
        }
        return true;
    }
    CBackVideo& Area() { return m_area; }
    int64_t Paints() const { return m_counter.paints; }

private:
    // Members are destroyed in reverse order: the area goes first, while the page group it points
    // to and the counter installed as its event filter are still alive.
    PaintCounter m_counter;
    CVexoPageGroup m_group;
    CBackVideo m_area;
};

Figures Cells(Host& host, CRecGroup& tree, int cells, int seconds) {
    Screen screen(host, Cameras(tree, cells, false), cells, QSize(kWindowWidth, kWindowHeight));
    // Keeps the screen alive while Measure runs. The channels close when it goes out of scope, so
    // the next round starts without them.
    return Measure(cells, seconds, [&] { return screen.Paints(); });
}

int RunBenchmark() {
    QTemporaryDir folder;
    const QString site = folder.filePath(QStringLiteral("site.ini"));
    bench::WriteSite(site, 25);
    // The site has to be loaded before streams start and before Cameras asks it which channels are
    // thermal.
    CSimSite::Instance().Load(site);
    Host host;
    CRecGroup tree;
    BuildTree(tree, site);
    std::printf("platform %s, window %dx%d, 25 fps per stream\n", qPrintable(QGuiApplication::platformName()),
                kWindowWidth, kWindowHeight);
    // The two ways run one after the other, never together, and Bare stops its streams before the
    // cells open theirs. A ratio of 2.00 is just within the goal.
    for (int cells : {16, 64}) {
        const Figures bare = Bare(cells, 5);
        const Figures shown = Cells(host, tree, cells, 5);
        std::printf("%2d cells: preview cells %.2f ms CPU/s per cell, %.1f us per frame, %.0f frames/s | "
                    "bare QImage widgets %.2f ms CPU/s per cell, %.1f us per frame, %.0f frames/s | ratio %.2f\n",
                    cells, shown.cpuMsPerCellSecond, shown.usPerFrame, shown.framesPerSecond,
                    bare.cpuMsPerCellSecond, bare.usPerFrame, bare.framesPerSecond,
                    shown.cpuMsPerCellSecond / bare.cpuMsPerCellSecond);
    }
    // Channels are closed while the tree is still registered, and the library is cleaned up last,
    // when no channel uses it any more.
    tree.CloseAllChannels();
    CRecGroup::SetProcessTree(nullptr);
    RAVEL_ClientCleanup();
    return 0;
}

int ShowDemoPage(const QString& png) {
    const QString site = CProgramFolder::File(QStringLiteral("demo-site.ini"));
    CSimSite::Instance().Load(site);
    Host host;
    CRecGroup tree;
    BuildTree(tree, site);
    const QSize size = QGuiApplication::primaryScreen()->geometry().size();
    // Puts the thermal cameras first, so that the page shows as many of them as it can.
    const std::vector<CTermCamera*> cameras = Cameras(tree, 16, true);
    Screen screen(host, cameras, 16, size);
    for (CTermCamera* camera : cameras) {
        const auto server = CSimSite::Instance().Server(camera->m_pServer->m_strName);
        // The callback is attached to a stream handle, so this comes after Screen has opened the
        // channels and waited for them to link.
        if (server && server->IsThermal(camera->m_nChannel))
            RAVEL_ClientSetDrawCallback(static_cast<CVideoChannel*>(camera->m_pChannel.get())->StreamHandle(),
                                        &DrawHottest, nullptr);
    }
    screen.Area().SetActiveCell(5);
    // Four seconds with a running event loop let pictures and temperature marks appear before the
    // grab.
    RunEvents(4000);
    screen.Area().grab().save(png);
    std::printf("saved %s\n", qPrintable(png));
    // An unset variable reads as 0, so the page closes right after it is saved. A value such as
    // 10000 keeps it on screen for ten seconds more.
    RunEvents(qEnvironmentVariableIntValue("QV_SHOW_MS"));
    tree.CloseAllChannels();
    CRecGroup::SetProcessTree(nullptr);
    RAVEL_ClientCleanup();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Must happen before QApplication is created, because the platform is chosen there. Without a
    // display the bench then still runs; a platform set by the user is left alone.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Needs the application object, since applicationDirPath is worked out from it. ShowDemoPage
    // looks for its demo site in this folder.
    CProgramFolder::SetPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin"));
    const QStringList args = app.arguments();
    const int show = args.indexOf(QStringLiteral("--show"));
    // indexOf gives -1 when the option is absent, and index 0 is the program's own name. With
    // --show but no file name after it, the normal benchmark runs.
    if (show > 0 && show + 1 < args.size())
        return ShowDemoPage(args[show + 1]);
    return RunBenchmark();
}
