// GUI-thread time of one per-second device walk over 1,000 servers with 16
// cameras each (16,000 camera channels, each with its alarm linkage), 64 of
// them open and streaming into surfaces from the simulated site, beside a
// bare traversal of the same tree that only touches each camera's live
// object. Prints mean, p50 and p99 of a walk, and the walk that also sets
// the clocks of the connected servers (goal: under 5 ms), and the channels'
// own work alone (a second at one time read over a ready list of the
// 16,000 linkages).

#include "ChannelBenchSite.h"

#include "app/tree/DeviceWalk.h"
#include "common/MessageReceiver.h"
#include "common/ProgramFolder.h"
#include "model/ISecondTicks.h"
#include "model/RecGroup.h"
#include "model/SysParam.h"
#include "platform/ravelink/Ravelink.h"
#include "platform/sim/SimSite.h"
#include "platform/surface/ImageVideoSurface.h"
#include "video/ChannelLinkage.h"
#include "video/ChannelMessages.h"
#include "video/IAlarmLinkHost.h"
#include "video/IAlarmScreen.h"
#include "video/ICellView.h"
#include "video/IChannelHost.h"
#include "video/VideoChannel.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;
constexpr int kGroups = 10;
constexpr int kServersPerGroup = 100;
constexpr int kCamerasPerServer = 16;
constexpr int kOpenServers = 4; // 4 x 16 = 64 open channels
constexpr int kSamples = 300;

// A main window with one screen, no assistant screens, no e-map and no TV
// wall: what an idle channel's linkage asks of it every second.
class BenchScreen : public IAlarmScreen {
public:
    bool InPatrolView() override { return false; }
    bool HasPages() override { return true; }
    void PlaceCamera(CTermCamera*) override {}
    int FindPageOfCamera(CTermCamera*) override { return -1; }
    int CurrentPage() override { return 0; }
    void ShowPage(int) override {}
    int FindCellOfCamera(CTermCamera*) override { return -1; }
    void SetActiveCell(int) override {}
    ICellView* SelectedCell() override { return selected; }

    ICellView* selected = nullptr;
};

class BenchLinkHost : public IAlarmLinkHost {
public:
    bool AlarmSoundPlaying() override { return false; }
    void SetAlarmSoundPlaying() override {}
    bool AlarmMuted() override { return true; }
    void PlayAlarmSound(const QString&) override {}
    uint32_t AlarmStartTick() override { return 0; }
    void SetAlarmStartTick(uint32_t) override {}
    void PressAlarmButton() override {}
    bool EMapViewShown() override { return false; }
    bool EMapPopupsBlocked() override { return true; }
    void OpenEMapView() override {}
    void PopupEMapDevice(CVexoEMapDev*) override {}
    IAlarmScreen* MainScreen() override { return &screen; }
    std::vector<IAlarmScreen*> AssistScreens() override { return {}; }
    void RefreshLocalRelayLamps() override {}
    void SetAlarmInLamps(const uint8_t*) override {}
    void ShowCruiseButton(bool) override {}
    QObject* TvWallWindow() override { return nullptr; }
    std::vector<TVWALL_LINK_RULE> TvWallRules() override { return {}; }

    BenchScreen screen;
};

void WriteSite(const QString& path) {
    // The servers outside the site do not answer and never connect.
    QByteArray site = "[Site]\r\nLinkTime=20\r\nFrameRate=12\r\nConnectTime=0\r\n";
    for (int s = 0; s < kOpenServers; ++s) {
        site += "[Server" + QByteArray::number(s) + "]\r\nName=S" + QByteArray::number(s) + "\r\nAddress=10.0.0." +
                QByteArray::number(s + 1) + "\r\nUser=admin\r\nPassword=pw\r\nChannels=16\r\n";
    }
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(site);
}

// Every camera gets a channel with its linkage; the linkages outlive the
// tree's channels.
void BuildTree(CRecGroup& tree, bench::Host& host, BenchLinkHost& linkHost,
               std::vector<std::unique_ptr<CChannelLinkage>>& linkages) {
    tree.m_strName = QStringLiteral("Site");
    int id = 0;
    for (int g = 0; g < kGroups; ++g) {
        CTermData* group = tree.AddGroup(nullptr, QStringLiteral("Area%1").arg(g));
        for (int s = 0; s < kServersPerGroup; ++s, ++id)
            group->m_listServers.push_back(bench::MakeServer(
                id, QStringLiteral("S%1").arg(id), QStringLiteral("10.0.%1.%2").arg(id / 250).arg(id % 250 + 1),
                kCamerasPerServer));
        tree.LinkParents(group);
    }
    CRecGroup::SetProcessTree(&tree);
    tree.WalkCameras(CTermData::WalkOrder::ServersFirst, [&](CTermCamera& camera) {
        auto channel = std::make_unique<CVideoChannel>(host, &camera);
        linkages.push_back(std::make_unique<CChannelLinkage>(*channel, host, linkHost));
        channel->SetLinkage(linkages.back().get());
        camera.m_pChannel = std::move(channel);
        return false;
    });
}

int CountLinked(const CRecGroup& tree) {
    int linked = 0;
    tree.WalkCameras(CTermData::WalkOrder::ServersFirst, [&](CTermCamera& camera) {
        linked += camera.m_pChannel->LinkState() == 1 ? 1 : 0;
        return false;
    });
    return linked;
}

struct Figures {
    double mean, p50, p99;
};

template <class Run> Figures Measure(Run run, int samples) {
    std::vector<double> ms;
    for (int i = 0; i < samples; ++i) {
        QCoreApplication::processEvents(); // the streams' posted work, outside the timing
        const auto start = Clock::now();
        run();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double v : ms)
        sum += v;
    return {sum / double(ms.size()), ms[ms.size() / 2], ms[static_cast<size_t>(0.99 * double(ms.size() - 1))]};
}

void Print(const char* what, const Figures& f) {
    std::printf("%-52s mean %7.3f ms   p50 %7.3f ms   p99 %7.3f ms\n", what, f.mean, f.p50, f.p99);
}
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the streams draw text into their frames
    QTemporaryDir folder;
    CProgramFolder::SetPath(folder.path());
    WriteSite(folder.filePath(QStringLiteral("site.ini")));
    CSimSite::Instance().Load(folder.filePath(QStringLiteral("site.ini")));
    CSysParam param;
    param.LOGSAVE = 0;
    g_pSysParam = &param;

    bench::Host host;
    BenchLinkHost linkHost;
    std::vector<std::unique_ptr<CChannelLinkage>> linkages;
    CRecGroup tree;
    BuildTree(tree, host, linkHost, linkages);
    std::vector<std::unique_ptr<bench::Cell>> cells;
    for (int s = 0; s < kOpenServers; ++s) {
        for (const auto& camera : tree.m_listGroups[0]->m_listServers[s]->m_listCameras) {
            auto* channel = static_cast<CVideoChannel*>(camera->m_pChannel.get());
            cells.push_back(std::make_unique<bench::Cell>());
            channel->ShowInWnd(true, cells.back().get(), false);
            channel->OpenChannel(true, true);
        }
    }
    linkHost.screen.selected = cells.front().get(); // one channel feeds the input lamps
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (CountLinked(tree) < kOpenServers * kCamerasPerServer && Clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    std::printf("%d channels, %d open\n", kGroups * kServersPerGroup * kCamerasPerServer, CountLinked(tree));

    Print("bare traversal touching every live object (baseline)", Measure([&] {
              int touched = 0;
              tree.WalkCameras(CTermData::WalkOrder::SubGroupsFirst, [&](CTermCamera& camera) {
                  touched += camera.m_pChannel ? 1 : 0;
                  return false;
              });
              if (touched == 0)
                  std::abort();
          }, kSamples));

    std::vector<ISecondTicks*> ticks;
    tree.WalkCameras(CTermData::WalkOrder::SubGroupsFirst, [&](CTermCamera& camera) {
        ticks.push_back(camera.m_pChannel->SecondTicks());
        return false;
    });
    Print("the channels' own per-second work alone", Measure([&] {
              const SecondTime now = SecondTime::Read(DefaultClock());
              for (ISecondTicks* channel : ticks)
                  channel->OnSecondAt(now);
          }, kSamples));

    param.TIMESYNC = 0;
    CDeviceWalk walk;
    Print("per-second walk", Measure([&] { walk.OnSecondTick(tree); }, kSamples));
    std::printf("goal: the walk under 2 ms, visiting the %zu objects with work (open channels), not the tree\n",
                walk.Visited());

    param.TIMESYNC = 1;
    param.TIMESYNCHOURS = 0; // every walk sets the clocks
    CDeviceWalk syncing;
    syncing.OnSecondTick(tree);
    Print("per-second walk with the clocks of 4 servers set", Measure([&] { syncing.OnSecondTick(tree); }, 50));

    tree.CloseAllChannels();
    // Released while the site still answers; after the unload every call
    // would wait the default connect time.
    tree.WalkCameras(CTermData::WalkOrder::ServersFirst, [](CTermCamera& camera) {
        camera.m_pChannel.reset();
        return false;
    });
    CRecGroup::SetProcessTree(nullptr);
    RAVEL_ClientCleanup();
    CSimSite::Instance().Unload();
    g_pSysParam = nullptr;
    return 0;
}
