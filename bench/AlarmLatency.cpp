// Alarm latency: from an event injected into a simulated server to its
// alarm-list record handled on the GUI thread, with 64 channels streaming
// into their surfaces, beside a bare posted-event round trip from another
// thread to the GUI thread. Prints p50 and p99 of each (goal: p99 < 50 ms).

#include "video/AlarmListItem.h"
#include "video/ChannelMessages.h"
#include "video/ICellView.h"
#include "video/IChannelHost.h"
#include "video/VideoChannel.h"

#include "common/MessageReceiver.h"
#include "common/ProgramFolder.h"
#include "common/SysLogContext.h"
#include "common/SysLogWriter.h"
#include "model/RecGroup.h"
#include "model/SysParam.h"
#include "model/TermData.h"
#include "model/TermServer.h"
#include "platform/ravelink/Ravelink.h"
#include "platform/sim/SimServer.h"
#include "platform/sim/SimSite.h"
#include "platform/surface/ImageVideoSurface.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <thread>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;
constexpr int kServers = 4;
constexpr int kChannelsPerServer = 16;
constexpr int kSamples = 400;
constexpr uint32_t kPing = WM_USER + 1;

// Records when each message arrived, by its source.
class Receiver : public CMessageReceiver<QObject> {
public:
    std::map<QString, Clock::time_point> lastBySource;
    Clock::time_point lastPing;
    int pings = 0;

protected:
    bool OnMessage(CMessageEvent& event) override {
        if (event.Message() == WM_ALARM_LIST_ADD) {
            if (auto item = event.TakePayload<ALARM_LIST_ITEM>())
                lastBySource[item->source] = Clock::now();
        } else if (event.Message() == kPing) {
            lastPing = Clock::now();
            ++pings;
        }
        return true;
    }
};

class BenchHost : public IChannelHost {
public:
    QObject* MainWindow() override { return &main; }
    QObject* AlarmListWindow() override { return &list; }
    void PostMail(std::unique_ptr<ALARM_MAIL_ITEM>) override {}
    void AppendLinkInfo(const QString&) override {}
    QString TakeRestartEntry(const QString&) override { return QString(); }
    int AlarmOutputPort() override { return 0; }
    void SetLocalRelayState(int, int, bool) override {}
    void StartPictureTempSound() override {}
    void DiskAlarmAtRecordStart(bool) override {}
    bool PhoneAlarmOn() override { return false; }
    bool GetSmsUser(int, SMS_PHONE_USER*) override { return false; }
    void AddSmsMessage(const QString&, const QString&) override {}
    QString CreateBmpFile(const QString&, const QString&, int) override { return QString(); }
    bool TalkWithAudioDevice() override { return false; }
    void ShowLangMessage(unsigned) override {}
    void ShowCameraSetup(CTermCamera*) override {}

    class Main : public CMessageReceiver<QObject> {
    protected:
        bool OnMessage(CMessageEvent& event) override {
            if (event.Message() == WM_CHANNEL_LINK_EVENT) {
                auto* channel = reinterpret_cast<CVideoChannel*>(event.WParam());
                if (g_pRecGroup->HasChannel(channel))
                    channel->OnLinkEvent(static_cast<int>(event.LParam()));
            }
            return true;
        }
    } main;
    Receiver list;
};

class BenchCell : public ICellView {
public:
    QObject* Window() override { return nullptr; }
    VideoSurface* Surface() override { return &surface; }
    void SetShownChannel(CVideoChannel* channel) override { shown = channel; }
    CVideoChannel* ShownChannel() const override { return shown; }
    void OnChannelClosed(bool) override {}
    void OnChannelLink(int) override {}
    void ResetTitle(bool) override {}
    void ShowAudioIcon(int) override {}
    void StartAlarmIcon() override {}
    void ClearAlarmIcon() override {}
    void Repaint() override {}
    bool TalkIsPlain() const override { return true; }
    void ResetTalkState() override {}
    void ClearScreenTalking() override {}

    CImageVideoSurface surface{QSize(352, 288)};
    CVideoChannel* shown = nullptr;
};

class LogContext : public ISysLogContext {
public:
    int LogSizeMb() const override { return 5; }
    QString OperatorName() const override { return QStringLiteral("bench"); }
};

void WriteSite(const QString& path) {
    QByteArray site = "[Site]\r\nLinkTime=20\r\nFrameRate=12\r\n";
    for (int s = 0; s < kServers; ++s) {
        site += "[Server" + QByteArray::number(s) + "]\r\nName=S" + QByteArray::number(s) + "\r\nAddress=10.0.0." +
                QByteArray::number(s + 1) + "\r\nPassword=pw\r\nChannels=16\r\n";
    }
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(site);
}

void BuildTree(CRecGroup& tree) {
    CTermData* group = tree.AddGroup(nullptr, QStringLiteral("Site"));
    for (int s = 0; s < kServers; ++s) {
        auto server = std::make_unique<CTermServer>();
        server->m_nId = s + 1;
        server->m_strName = QStringLiteral("S%1").arg(s);
        server->m_strAddress = QStringLiteral("10.0.0.%1").arg(s + 1);
        server->m_wPort = 5050;
        server->m_strUser = QStringLiteral("admin");
        server->m_strPassword = QStringLiteral("pw");
        server->m_nChannels = kChannelsPerServer;
        for (int c = 0; c < kChannelsPerServer; ++c) {
            auto camera = std::make_unique<CTermCamera>();
            camera->m_nChannel = c;
            camera->m_strName = QStringLiteral("C%1").arg(c);
            server->m_listCameras.push_back(std::move(camera));
        }
        group->m_listServers.push_back(std::move(server));
    }
    tree.LinkParents(group);
    CRecGroup::SetProcessTree(&tree);
}

double Percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(p * double(values.size() - 1))];
}

void Print(const char* what, const std::vector<double>& ms) {
    std::printf("%-44s p50 %8.3f ms   p99 %8.3f ms   (%zu samples)\n", what, Percentile(ms, 0.5),
                Percentile(ms, 0.99), ms.size());
}

// Waits on the GUI thread's event loop until done() holds.
template <class Done> bool Await(Done done) {
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (Clock::now() > deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

std::vector<double> PostedRoundTrips(Receiver& receiver) {
    std::vector<double> ms;
    for (int i = 0; i < kSamples; ++i) {
        const int before = receiver.pings;
        Clock::time_point sent;
        std::thread poster([&] {
            sent = Clock::now();
            PostMessage(&receiver, kPing);
        });
        Await([&] { return receiver.pings > before; });
        poster.join();
        ms.push_back(std::chrono::duration<double, std::milli>(receiver.lastPing - sent).count());
    }
    return ms;
}

std::vector<double> AlarmLatencies(BenchHost& host, const std::vector<CVideoChannel*>& channels) {
    std::mt19937 random(1);
    std::vector<double> ms;
    for (int i = 0; i < kSamples; ++i) {
        CVideoChannel* channel = channels[random() % channels.size()];
        const QString source = channel->Camera()->GetFullName();
        host.list.lastBySource.erase(source);
        auto server = CSimSite::Instance().Server(channel->Camera()->m_pServer->m_strName);
        const Clock::time_point injected = Clock::now();
        server->InjectEvent(RAVEL_EVENT_HIGH_TEMP, 1 << channel->Camera()->m_nChannel);
        if (!Await([&] { return host.list.lastBySource.count(source) != 0; }))
            continue;
        ms.push_back(std::chrono::duration<double, std::milli>(host.list.lastBySource[source] - injected).count());
    }
    return ms;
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
    param.OPENALARMWND = 1;
    param.LOGSAVE = 1;
    g_pSysParam = &param;
    LogContext logContext;
    CSysLogWriter log(logContext);
    log.SetLogFolder(folder.path());
    g_pSysLog = &log;

    BenchHost host;
    CRecGroup tree;
    BuildTree(tree);
    std::vector<std::unique_ptr<BenchCell>> cells;
    std::vector<CVideoChannel*> channels;
    tree.WalkCameras(CTermData::WalkOrder::SubGroupsFirst, [&](CTermCamera& camera) {
        auto channel = std::make_unique<CVideoChannel>(host, &camera);
        channels.push_back(channel.get());
        camera.m_pChannel = std::move(channel);
        cells.push_back(std::make_unique<BenchCell>());
        channels.back()->ShowInWnd(true, cells.back().get(), true);
        return false;
    });
    if (!Await([&] { return std::all_of(channels.begin(), channels.end(), [](auto* c) { return c->LinkState() == 1; }); })) {
        std::fprintf(stderr, "the channels did not link\n");
        return 1;
    }

    Print("posted event round trip (baseline)", PostedRoundTrips(host.list));
    Print("alarm event -> list record on GUI thread", AlarmLatencies(host, channels));

    tree.CloseAllChannels();
    CRecGroup::SetProcessTree(nullptr);
    RAVEL_ClientCleanup();
    CSimSite::Instance().Unload();
    g_pSysLog = nullptr;
    g_pSysParam = nullptr;
    return 0;
}
