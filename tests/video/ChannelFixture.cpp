/*
 * Builds the world the channel tests run in and implements the fakes that log what channels ask
 * for. SetUp loads a simulated site from text, builds a device tree that mirrors it and publishes
 * parameters, log and tree through globals; TearDown undoes this after closing the channels. Link
 * results travel as posted messages: the main window's fake logs each one and passes it to its
 * channel, but only while a test pumps events through WaitFor. The fakes guard most of their logs
 * with a mutex and return copies.
 */
#include "ChannelFixture.h"

#include "video/AlarmListItem.h"
#include "video/AlarmPopupMsg.h"
#include "video/ChannelMessages.h"
#include "video/TvWallAlarmLinkMsg.h"

#include "common/TextCodec.h"
#include "model/TermData.h"
#include "platform/ravelink/Ravelink.h"
#include "platform/sim/SimSite.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>

// SetUp writes this text to site.ini. Names, addresses and channel counts of the servers are
// repeated in the arrays below and must be changed together with them.
const char* const kChannelSite =
    "[Site]\r\n"
    "ConnectTime=300\r\n"
    "LinkTime=20\r\n"
    "FrameRate=5\r\n"
    "[Server1]\r\nName=Gate\r\nAddress=10.2.0.5\r\nPort=5050\r\nUser=admin\r\nPassword=pw\r\n"
    "Channels=2\r\nThermalChannels=1\r\nAlarmInputs=16\r\nDeviceText=../TF:01\r\nFeverEvery=0\r\n"
    "[Server2]\r\nName=Bay1\r\nAddress=10.2.1.1\r\nPort=5050\r\nUser=admin\r\nPassword=pw\r\nChannels=16\r\n"
    "[Server3]\r\nName=Bay2\r\nAddress=10.2.1.2\r\nPort=5050\r\nUser=admin\r\nPassword=pw\r\nChannels=16\r\n"
    "[Server4]\r\nName=Bay3\r\nAddress=10.2.1.3\r\nPort=5050\r\nUser=admin\r\nPassword=pw\r\nChannels=16\r\n"
    "[Server5]\r\nName=Bay4\r\nAddress=10.2.1.4\r\nPort=5050\r\nUser=admin\r\nPassword=pw\r\nChannels=16\r\n"
    "[Recorder1]\r\nName=Yard NVR\r\nAddress=127.0.0.1\r\nPort=8000\r\nUser=admin\r\nPassword=pw\r\nChannels=1\r\n";

namespace {
// This array and the next two run in parallel: entry i describes the server that gets id i + 1 in
// the tree.
const char* const kServers[] = {"Gate", "Bay1", "Bay2", "Bay3", "Bay4"};
const char* const kAddresses[] = {"10.2.0.5", "10.2.1.1", "10.2.1.2", "10.2.1.3", "10.2.1.4"};
const int kChannels[] = {2, 16, 16, 16, 16};

// Takes the record out of the event so that it outlives it. The type taken here must be the one a
// test later names in SeenMessage::As, which casts without a check.
std::shared_ptr<void> TakeRecord(CMessageEvent& event) {
    if (event.Message() == WM_ALARM_LIST_ADD)
        return event.TakePayload<ALARM_LIST_ITEM>();
    if (event.Message() == WM_ALARM_POPUP)
        return event.TakePayload<ALARM_POPUP_MSG>();
    if (event.Message() == WM_TVWALL_ALARM_LINK)
        return event.TakePayload<TVWALL_ALARM_LINK_MSG>();
    // Other messages are logged without a record, so As gives null for them.
    return nullptr;
}
} // namespace

bool MessageLogWindow::OnMessage(CMessageEvent& event) {
    {
        // The lock ends before the channel is called: a handler that came back to this log would
        // deadlock on the non-recursive mutex.
        std::lock_guard lock(m_mutex);
        m_seen.push_back({event.Message(), event.WParam(), event.LParam(), TakeRecord(event)});
    }
    if (m_mainWindow && event.Message() == WM_CHANNEL_LINK_EVENT) {
        // The pointer may be that of a channel that is gone by now, so it is only looked up in the
        // tree until HasChannel confirms it.
        auto* channel = reinterpret_cast<CVideoChannel*>(event.WParam());
        if (g_pRecGroup && g_pRecGroup->HasChannel(channel))
            channel->OnLinkEvent(static_cast<int>(event.LParam()));
    }
    return true;
}

std::vector<SeenMessage> MessageLogWindow::Seen(uint32_t message) const {
    std::lock_guard lock(m_mutex);
    std::vector<SeenMessage> seen;
    for (const SeenMessage& m : m_seen) {
        if (m.message == message)
            seen.push_back(m);
    }
    return seen;
}

void MessageLogWindow::Clear() {
    std::lock_guard lock(m_mutex);
    m_seen.clear();
}

// Logged as "text|attachment"; the item itself ends here.
void FakeHost::PostMail(std::unique_ptr<ALARM_MAIL_ITEM> item) {
    std::lock_guard lock(m_mutex);
    m_mails << item->text + QStringLiteral("|") + item->attachment;
}

void FakeHost::AppendLinkInfo(const QString& text) {
    std::lock_guard lock(m_mutex);
    m_linkInfo << text;
}

QString FakeHost::TakeRestartEntry(const QString& prefix) {
    for (qsizetype i = 0; i < restartList.size(); ++i) {
        if (restartList[i].startsWith(prefix))
            return restartList.takeAt(i);
    }
    return QString();
}

void FakeHost::SetLocalRelayState(int state, int relay, bool) {
    std::lock_guard lock(m_mutex);
    // Switching off is logged as -1 whichever relay it was: state 1 with relay 2 gives 2, state 0
    // with relay 2 gives -1.
    m_relays.push_back(state ? relay : -1);
}

void FakeHost::StartPictureTempSound() {
    std::lock_guard lock(m_mutex);
    ++m_sounds;
}

// The id is an index into phoneBook; outside it the answer is false and *user stays untouched.
bool FakeHost::GetSmsUser(int id, SMS_PHONE_USER* user) {
    if (id < 0 || id >= static_cast<int>(phoneBook.size()))
        return false;
    *user = phoneBook[static_cast<size_t>(id)];
    return true;
}

void FakeHost::AddSmsMessage(const QString& text, const QString& phone) {
    std::lock_guard lock(m_mutex);
    m_sms << phone + QStringLiteral(":") + text;
}

QString FakeHost::CreateBmpFile(const QString& serverName, const QString& deviceText, int channel) {
    std::lock_guard lock(m_mutex);
    m_bmp << serverName + QStringLiteral("|") + deviceText;
    // Only a path is made up, no file is written. The request is logged first, so numbering starts
    // at 1 and runs across all servers: a first request for Gate, channel 0, gives Gate_0_1.bmp.
    return QDir(bmpFolder).filePath(QStringLiteral("%1_%2_%3.bmp").arg(serverName).arg(channel).arg(m_bmp.size()));
}

// These readers return copies made under the lock, so a test can look while further calls still
// come in.
QStringList FakeHost::Mails() const { std::lock_guard lock(m_mutex); return m_mails; }
QStringList FakeHost::LinkInfo() const { std::lock_guard lock(m_mutex); return m_linkInfo; }
QStringList FakeHost::Sms() const { std::lock_guard lock(m_mutex); return m_sms; }
QStringList FakeHost::BmpRequests() const { std::lock_guard lock(m_mutex); return m_bmp; }
std::vector<int> FakeHost::Relays() const { std::lock_guard lock(m_mutex); return m_relays; }
int FakeHost::Sounds() const { std::lock_guard lock(m_mutex); return m_sounds; }

void FakeHost::DiskAlarmAtRecordStart(bool recordingAllowed) {
    std::lock_guard lock(m_mutex);
    m_diskAlarms.push_back(recordingAllowed);
}

std::vector<bool> FakeHost::DiskAlarms() const { std::lock_guard lock(m_mutex); return m_diskAlarms; }

void FakeRecorder::SetLocalRecord(bool set, int reasonBit, bool showIcon) {
    // The sign carries the direction: setting reason 4 logs 4, clearing it logs -4.
    const int call = set ? reasonBit : -reasonBit;
    // Add takes the mutex itself, so it must be called before the lock below, not under it.
    Add(call);
    if (showIcon) {
        std::lock_guard lock(m_mutex);
        m_iconCalls.push_back(call);
    }
}

std::vector<int> FakeRecorder::IconCalls() const {
    std::lock_guard lock(m_mutex);
    return m_iconCalls;
}

void FakeRecorder::Add(int call) {
    std::lock_guard lock(m_mutex);
    m_calls.push_back(call);
}

// Empties the logs only; the answers set in reasons and jpegOpen stay.
void FakeRecorder::Clear() {
    std::lock_guard lock(m_mutex);
    m_calls.clear();
    m_iconCalls.clear();
}

std::vector<int> FakeRecorder::Calls() const {
    std::lock_guard lock(m_mutex);
    return m_calls;
}

void ChannelTest::SetUp() {
    m_folder.Write(QStringLiteral("site.ini"), QByteArray(kChannelSite));
    CSimSite::Instance().Load(m_folder.File(QStringLiteral("site.ini")));
    m_param.LOGSAVE = 1;
    m_param.ALARMDISP = 1;
    m_param.OPENALARMWND = 1;
    m_param.MAILENABLE = 1;
    // With automatic linking off, a refused first login is not retried; tests that want the retry
    // switch it on.
    m_param.AUTOLINK = 0;
    // Points at the fixture's own member, so a test can change m_param at any time before the open
    // it concerns.
    g_pSysParam = &m_param;
    m_log = std::make_unique<CSysLogWriter>(m_logContext);
    m_log->SetLogFolder(m_folder.Path());
    // A plain pointer; m_log keeps ownership, and TearDown clears the global before the writer
    // goes.
    g_pSysLog = m_log.get();
    m_host.bmpFolder = m_folder.File(QStringLiteral("pictures"));
    QDir().mkpath(m_host.bmpFolder);
    CTermData* group = m_tree.AddGroup(nullptr, QStringLiteral("Site"));
    for (size_t i = 0; i < std::size(kServers); ++i) {
        auto server = std::make_unique<CTermServer>();
        server->m_nId = static_cast<int>(i) + 1;
        server->m_strName = QString::fromLatin1(kServers[i]);
        server->m_strAddress = QString::fromLatin1(kAddresses[i]);
        server->m_wPort = 5050;
        server->m_strUser = QStringLiteral("admin");
        server->m_strPassword = QStringLiteral("pw");
        server->m_nChannels = kChannels[i];
        server->m_strDeviceText = QStringLiteral("../TF:01");
        for (int input = 0; input < CTermServer::kInputs; ++input)
            server->m_strInputName[input] = QStringLiteral("门%1").arg(input + 1);
        for (int c = 0; c < kChannels[i]; ++c) {
            auto camera = std::make_unique<CTermCamera>();
            // Channels count from 0: Gate gets Cam0 and Cam1, each Bay server Cam0 to Cam15.
            camera->m_nChannel = c;
            camera->m_strName = QStringLiteral("Cam%1").arg(c);
            camera->m_nTransport = 0;
            server->m_listCameras.push_back(std::move(camera));
        }
        group->m_listServers.push_back(std::move(server));
    }
    // Comes after the loops, when all servers and cameras hang in the group, and before the tree
    // is published.
    m_tree.LinkParents(group);
    CRecGroup::SetProcessTree(&m_tree);
}

void ChannelTest::TearDown() {
    // Channels close first, while the library, site, log and parameters they may use are still in
    // place.
    m_tree.CloseAllChannels();
    CRecGroup::SetProcessTree(nullptr);
    RAVEL_ClientCleanup();
    CSimSite::Instance().Unload();
    g_pSysLog = nullptr;
    g_pSysParam = nullptr;
    // Delivers what is still queued while the receiving windows, members of this fixture, exist.
    QCoreApplication::sendPostedEvents();
}

// Null when the tree has no such server.
CTermCamera* ChannelTest::Camera(const QString& server, int channel) {
    CTermServer* found = m_tree.FindServerByName(server, nullptr);
    return found ? found->FindCamera(channel) : nullptr;
}

// Creates the channel on first use and returns the same one afterwards while the camera holds it.
// Server and channel must be among those SetUp built, as the camera is used without a check.
CVideoChannel* ChannelTest::Channel(const QString& server, int channel) {
    CTermCamera* camera = Camera(server, channel);
    if (!camera->m_pChannel) {
        auto live = std::make_unique<CVideoChannel>(m_host, camera);
        live->SetRecorder(&m_recorder);
        live->OpenPtzProtocol();
        // The channel is fully set up before this point; the lock covers only its entry into the
        // tree.
        std::lock_guard lock(CRecGroup::TreeLock());
        camera->m_pChannel = std::move(live);
    }
    return static_cast<CVideoChannel*>(camera->m_pChannel.get());
}

bool ChannelTest::WaitFor(const std::function<bool()>& test, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    // The condition is tried before the clock, so one that already holds succeeds whatever the
    // timeout.
    while (!test()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        // No event loop runs in a test; without this call, messages posted to the fake windows
        // would never be handled.
        QCoreApplication::sendPostedEvents();
        QThread::msleep(2);
    }
    return true;
}

bool ChannelTest::OpenAndWait(CVideoChannel* channel) {
    // Counted before the open, so that earlier results don't satisfy the wait. The count covers
    // all channels, so a late result of another one would.
    const size_t before = m_host.main.Seen(WM_CHANNEL_LINK_EVENT).size();
    channel->OpenChannel(true, false);
    // True means a result arrived, not that the link succeeded: a refused login counts too. The
    // window logs and handles the event in one delivery, so the channel has processed it by the
    // time the count is read.
    return WaitFor([&] { return m_host.main.Seen(WM_CHANNEL_LINK_EVENT).size() > before; });
}

std::vector<SYSLOG_RECORD> ChannelTest::LogRecords() const {
    std::vector<SYSLOG_RECORD> records;
    const QDir dir(m_log->LocalFolder());
    // Files are read in name order and their records appended in file order.
    for (const QString& name : dir.entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name)) {
        for (const SYSLOG_RECORD& record : ReadRecords(dir.filePath(name)))
            records.push_back(record);
    }
    return records;
}

QStringList ChannelTest::LogTexts(uint8_t type) const {
    QStringList texts;
    for (const SYSLOG_RECORD& record : LogRecords()) {
        // Keeps only records of the asked type; link results, for instance, are read as type 0.
        if (record.type == type)
            texts << TextCodec::DecodeField(record.text, sizeof record.text);
    }
    return texts;
}
