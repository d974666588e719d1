/*
 * Writes a site file for the simulator and builds a device tree with the same addresses, password
 * and channel count, so that both describe the same servers. LoadSite sets the program folder
 * before it writes and loads the file; BuildTree then fills the caller's tree and makes it the
 * process tree. Link events reach Host::main as messages and go on to their channel, so a
 * benchmark keeps the event loop running, for example in Await. The other host, cell and log
 * methods give fixed answers or do nothing, which keeps their cost out of the figures.
 */
#pragma once

// A simulated site of 4 servers with 16 channels each, its device tree and
// the main-window side that live channels need, for the channel benchmarks.

#include "video/ChannelMessages.h"
#include "video/ICellView.h"
#include "video/IChannelHost.h"
#include "video/VideoChannel.h"

#include "common/MessageReceiver.h"
#include "common/ProgramFolder.h"
#include "common/SysLogContext.h"
#include "model/RecGroup.h"
#include "model/TermData.h"
#include "model/TermServer.h"
#include "platform/sim/SimSite.h"
#include "platform/surface/ImageVideoSurface.h"

#include <QCoreApplication>
#include <QFile>

#include <chrono>

namespace bench {

constexpr int kServers = 4;
// WriteSite spells the same 16 out in its text, so the two must change together.
constexpr int kChannelsPerServer = 16;

// The main window: hands link events to channels still in the tree; the
// alarm list is whatever the benchmark wants to watch.
class Host : public IChannelHost {
public:
    QObject* MainWindow() override { return &main; }
    QObject* AlarmListWindow() override { return alarmList; }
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
                // The channel arrives as a bare number and may have been deleted while the event
                // waited, so nothing is called through the pointer until the tree has confirmed
                // it.
                if (g_pRecGroup->HasChannel(channel))
                    channel->OnLinkEvent(static_cast<int>(event.LParam()));
            }
            return true;
        }
    } main;
    QObject* alarmList = nullptr;
};

// A cell with no window that still gives its channel a surface to draw on. The surface is a member
// handed out by address, so the cell must outlive its use by the channel; the shown channel is
// only remembered, not owned.
class Cell : public ICellView {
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

inline void WriteSite(const QString& path, int frameRate) {
    QByteArray site = "[Site]\r\nLinkTime=20\r\nFrameRate=" + QByteArray::number(frameRate) + "\r\n";
    for (int s = 0; s < kServers; ++s) {
        site += "[Server" + QByteArray::number(s) + "]\r\nName=S" + QByteArray::number(s) + "\r\nAddress=10.0.0." +
                QByteArray::number(s + 1) + "\r\nPassword=pw\r\nChannels=16\r\n";
    }
    // The file is closed when the function returns, so its text is written out before the caller
    // loads it. WriteOnly truncates, so a site file from an earlier call is replaced.
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(site);
}

// The program folder and the simulated site of the benchmark in the folder.
inline void LoadSite(const QString& folder, int frameRate) {
    CProgramFolder::SetPath(folder);
    const QString site = folder + QStringLiteral("/site.ini");
    WriteSite(site, frameRate);
    CSimSite::Instance().Load(site);
}

// A server of a benchmark tree with its cameras "C0".."C<cameras-1>".
inline std::unique_ptr<CTermServer> MakeServer(int id, const QString& name, const QString& address, int cameras) {
    auto server = std::make_unique<CTermServer>();
    server->m_nId = id;
    server->m_strName = name;
    server->m_strAddress = address;
    server->m_wPort = 5050;
    server->m_strUser = QStringLiteral("admin");
    server->m_strPassword = QStringLiteral("pw");
    server->m_nChannels = cameras;
    // Channel numbers start at 0 and the list holds as many cameras as m_nChannels says. Parent
    // links are not set here; that is left to LinkParents once the server is in its group.
    for (int c = 0; c < cameras; ++c) {
        auto camera = std::make_unique<CTermCamera>();
        camera->m_nChannel = c;
        camera->m_strName = QStringLiteral("C%1").arg(c);
        server->m_listCameras.push_back(std::move(camera));
    }
    return server;
}

// Server 0 of the site file becomes id 1, named S0, at 10.0.0.1. The process tree is the caller's
// own object, so the caller must set it back to null before that object goes.
inline void BuildTree(CRecGroup& tree) {
    CTermData* group = tree.AddGroup(nullptr, QStringLiteral("Site"));
    for (int s = 0; s < kServers; ++s)
        group->m_listServers.push_back(MakeServer(s + 1, QStringLiteral("S%1").arg(s),
                                                  QStringLiteral("10.0.0.%1").arg(s + 1), kChannelsPerServer));
    tree.LinkParents(group);
    CRecGroup::SetProcessTree(&tree);
}

// Runs the GUI thread's event loop until done() holds; false after 5 s.
template <class Done> bool Await(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // done() is asked before the deadline, so a condition that already holds returns true without
    // handling an event.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        // The 5 ms limit brings control back to done() and the deadline even while events keep
        // coming.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

} // namespace bench
