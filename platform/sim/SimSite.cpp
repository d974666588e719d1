/*
 * Holds the devices of the loaded site, finds them by name or address, and plays the site's timed
 * events on its servers. Load and Unload both go through ReplaceSite, which puts new devices in
 * place under m_mutex and raises m_generation so that running Sleep calls end. Lookups return
 * shared pointers, so a device a caller holds outlives the replacement of its site. A thread
 * started by the constructor polls the schedule, picks the due entries under the lock and performs
 * them after releasing it. m_mutex is not recursive: a method that holds it must release it before
 * calling another that locks it.
 */
#include "platform/sim/SimSite.h"

#include "common/Clock.h"
#include "common/ProgramFolder.h"
#include "platform/ravelink/Ravelink.h"
#include "platform/sim/SimDecoder.h"
#include "platform/sim/SimRecorder.h"
#include "platform/sim/SimUrlCamera.h"
#include "platform/sim/SimServer.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <chrono>

namespace {
// Bounds the precision of the schedule: an entry is performed at the first poll after it falls
// due, so usually up to about 50 ms late.
constexpr int kSchedulePollMs = 50;
}

CSimSite& CSimSite::Instance() {
    static CSimSite site;
    return site;
}

// The thread uses the mutex, the condition and the schedule at once, so its member has to stay
// declared after them.
CSimSite::CSimSite() : m_scheduleThread([this](std::stop_token stop) { RunSchedule(stop); }) {}

// The schedule thread is joined before Unload, so no scheduled event is played while the servers
// are being shut down.
CSimSite::~CSimSite() {
    m_scheduleThread.request_stop();
    m_changed.notify_all();
    if (m_scheduleThread.joinable())
        m_scheduleThread.join();
    Unload();
}

QString CSimSite::DefaultSiteFile() {
    const QString path = qEnvironmentVariable("QV_SITE_FILE");
    return path.isEmpty() ? CProgramFolder::File(QStringLiteral("site.ini")) : path;
}

// The lock ends before Load, because ReplaceSite takes m_mutex itself. A missing file still counts
// as loaded afterwards, so the warning is not repeated on each call.
void CSimSite::EnsureLoaded() {
    {
        std::lock_guard lock(m_mutex);
        if (m_loaded)
            return;
    }
    const QString path = DefaultSiteFile();
    if (!QFileInfo::exists(path))
        qWarning().noquote() << QStringLiteral("No site file at %1: the simulated site is empty. Set QV_SITE_FILE to "
                                               "a site file (demo-site.ini of the program folder is an example).")
                                    .arg(QDir::toNativeSeparators(path));
    Load(path);
}

void CSimSite::Load(const QString& path) {
    ReplaceSite(CSiteFile::Read(path), true);
}

// Leaves m_loaded false, so the next EnsureLoaded reads the default file again.
void CSimSite::Unload() {
    ReplaceSite(SimSiteSettings(), false);
}

// Works in three steps: retire the old URL cameras and create the new ones, exchange everything
// else under one lock, then cut off the old servers and decoders. Other threads therefore see
// either the old servers or the complete new set, though for a moment there may be no URL cameras.
void CSimSite::ReplaceSite(SimSiteSettings settings, bool loaded) {
    std::vector<std::shared_ptr<CSimServer>> old;
    std::vector<std::shared_ptr<CSimDecoder>> oldDecoders;
    std::vector<std::pair<QString, std::shared_ptr<CSimUrlCamera>>> oldUrlCameras;
    {
        // The old site's URL cameras close their ports before new ones open them.
        std::lock_guard lock(m_mutex);
        oldUrlCameras.swap(m_urlCameras);
    }
    oldUrlCameras.clear();
    std::vector<std::pair<QString, std::shared_ptr<CSimUrlCamera>>> urlCameras;
    for (const SimUrlCameraConfig& config : settings.urlCameras) {
        // Only entries without a url get a camera served from here; the others stay in the
        // settings alone.
        if (!config.url.isEmpty())
            continue;
        const auto mode = config.silent ? CSimUrlCamera::Mode::Silent : CSimUrlCamera::Mode::Stream;
        urlCameras.emplace_back(config.name, std::make_shared<CSimUrlCamera>(mode, config.videoSize, config.frameRate,
                                                                             uint16_t(config.port)));
    }
    {
        std::lock_guard lock(m_mutex);
        // Raised under the lock that Sleep waits with, so a sleeper cannot miss the change between
        // its check and its wait.
        ++m_generation;
        m_loaded = loaded;
        m_streamStartsFail = false;
        // Must be set before the recorders and servers are built, since they take it as their
        // start time, and the schedule counts from it too.
        m_startMs = DefaultClock().MonotonicMs();
        old.swap(m_servers);
        oldDecoders.swap(m_decoders);
        for (const SimDecoderConfig& config : settings.decoders)
            m_decoders.push_back(std::make_shared<CSimDecoder>(config));
        m_recorders.clear();
        m_urlCameras = std::move(urlCameras);
        for (const SimRecorderConfig& config : settings.recorders)
            m_recorders.push_back(std::make_shared<CSimRecorder>(config, m_startMs));
        m_schedule.clear();
        for (const SimServerConfig& config : settings.servers)
            m_servers.push_back(std::make_shared<CSimServer>(config, m_startMs));
        // Due times are scene time in milliseconds: firstSeconds 5 becomes 5000, counted from
        // m_startMs.
        for (const SimScheduleEntry& entry : settings.schedule)
            m_schedule.push_back({entry, int64_t(entry.firstSeconds) * 1000});
        // Moved last, because the loops above still read the settings.
        m_settings = std::move(settings);
    }
    m_changed.notify_all();
    // Called with m_mutex released, so threads woken by the shutdown can use the site again and
    // already find the new one.
    for (const auto& server : old)
        server->Shutdown();
    for (const auto& decoder : oldDecoders)
        decoder->DropLink();
}

// Names are compared exactly, and with duplicates the first in site order wins.
std::shared_ptr<CSimDecoder> CSimSite::Decoder(const QString& name) const {
    std::lock_guard lock(m_mutex);
    for (const auto& decoder : m_decoders) {
        if (decoder->Name() == name)
            return decoder;
    }
    return nullptr;
}

std::shared_ptr<CSimDecoder> CSimSite::FindDecoder(const QString& address, int port) const {
    std::lock_guard lock(m_mutex);
    for (const auto& decoder : m_decoders) {
        if (decoder->Answers(address, port))
            return decoder;
    }
    return nullptr;
}

QList<std::shared_ptr<CSimDecoder>> CSimSite::Decoders() const {
    std::lock_guard lock(m_mutex);
    return QList<std::shared_ptr<CSimDecoder>>(m_decoders.begin(), m_decoders.end());
}

std::shared_ptr<CSimRecorder> CSimSite::Recorder(const QString& name) const {
    std::lock_guard lock(m_mutex);
    for (const auto& recorder : m_recorders) {
        if (recorder->Name() == name)
            return recorder;
    }
    return nullptr;
}

std::shared_ptr<CSimRecorder> CSimSite::FindRecorder(const QString& address, int port) const {
    std::lock_guard lock(m_mutex);
    for (const auto& recorder : m_recorders) {
        if (recorder->Answers(address, port))
            return recorder;
    }
    return nullptr;
}

std::shared_ptr<CSimUrlCamera> CSimSite::UrlCamera(const QString& name) const {
    std::lock_guard lock(m_mutex);
    for (const auto& [cameraName, camera] : m_urlCameras) {
        if (cameraName == name)
            return camera;
    }
    return nullptr;
}

// Returns a copy, so the caller can walk it without the lock while the site is replaced.
std::vector<std::pair<QString, std::shared_ptr<CSimUrlCamera>>> CSimSite::UrlCameras() const {
    std::lock_guard lock(m_mutex);
    return m_urlCameras;
}

void CSimSite::FailStreamStarts(bool fail) {
    std::lock_guard lock(m_mutex);
    m_streamStartsFail = fail;
}

bool CSimSite::StreamStartsFail() const {
    std::lock_guard lock(m_mutex);
    return m_streamStartsFail;
}

int CSimSite::ConnectTimeMs() const {
    std::lock_guard lock(m_mutex);
    return m_settings.connectTimeMs;
}

int CSimSite::LinkTimeMs() const {
    std::lock_guard lock(m_mutex);
    return m_settings.linkTimeMs;
}

QStringList CSimSite::InputDevices() const {
    std::lock_guard lock(m_mutex);
    return m_settings.inputDevices;
}

std::shared_ptr<CSimServer> CSimSite::Server(const QString& name) const {
    std::lock_guard lock(m_mutex);
    for (const auto& server : m_servers) {
        if (server->Name() == name)
            return server;
    }
    return nullptr;
}

// The address is compared without regard to case. A server with an empty address is not found even
// when the caller passes an empty address too.
std::shared_ptr<CSimServer> CSimSite::FindServer(const QString& address, int port) const {
    std::lock_guard lock(m_mutex);
    for (const auto& server : m_servers) {
        if (server->Config().port == port && server->Config().address.compare(address, Qt::CaseInsensitive) == 0 &&
            !address.isEmpty())
            return server;
    }
    return nullptr;
}

QList<std::shared_ptr<CSimServer>> CSimSite::Servers() const {
    std::lock_guard lock(m_mutex);
    return QList<std::shared_ptr<CSimServer>>(m_servers.begin(), m_servers.end());
}

// A known server that is unreachable costs the caller the same wait as an unknown address. It is
// not looked up again after the wait, so one that comes back meanwhile is found only by the next
// call.
std::shared_ptr<CSimServer> CSimSite::Reach(const QString& address, int port, std::stop_token stop) {
    if (auto server = FindServer(address, port); server && server->IsReachable())
        return server;
    Sleep(ConnectTimeMs(), stop);
    return nullptr;
}

// The two failures differ in time: a domain server that does not know the name answers at once, a
// wrong address or port costs the connect time. Only servers with the domain setting can be
// resolved, and address and resolvedPort are written only on success.
int CSimSite::ResolveDomain(const QString& ddnsAddress, int port, const QString& name, QString& address,
                            int& resolvedPort, std::stop_token stop) {
    bool atDomainServer = false;
    {
        std::lock_guard lock(m_mutex);
        atDomainServer = !m_settings.ddnsAddress.isEmpty() && port == m_settings.ddnsPort &&
                         ddnsAddress.compare(m_settings.ddnsAddress, Qt::CaseInsensitive) == 0;
        if (atDomainServer) {
            for (const auto& server : m_servers) {
                if (server->Config().domain && server->Name() == name) {
                    address = server->Config().address;
                    resolvedPort = server->Config().port;
                    return 0;
                }
            }
        }
    }
    if (atDomainServer)
        return RAVEL_ERR_NOT_REGISTERED;
    Sleep(ConnectTimeMs(), stop);
    return RAVEL_LINK_DOMAIN_FAILED;
}

// Remembers the generation on entry and waits for it to differ, so a notification without a new
// site does not end the sleep. If it starts at generation 3 and a Load makes it 4, the wait ends
// early and the result is false.
bool CSimSite::Sleep(int ms, std::stop_token stop) {
    std::unique_lock lock(m_mutex);
    const uint64_t generation = m_generation;
    const bool changed = m_changed.wait_for(lock, stop, std::chrono::milliseconds(ms),
                                            [&] { return m_generation != generation; });
    return !changed && !stop.stop_requested();
}

// The once-only entry that ends what the entry started, seconds after it.
CSimSite::ScheduledEvent CSimSite::EndOf(const ScheduledEvent& start, int endType, int seconds) {
    // The copy keeps the server and the value, so a release switches off the same input bits that
    // were switched on. A start due at 60000 with 5 seconds gives an end due at 65000.
    ScheduledEvent end = start;
    end.entry.type = endType;
    end.entry.periodSeconds = 0;
    end.dueMs = start.dueMs + int64_t(seconds) * 1000;
    return end;
}

void CSimSite::RunSchedule(std::stop_token stop) {
    while (!stop.stop_requested()) {
        std::vector<std::pair<std::shared_ptr<CSimServer>, SimScheduleEntry>> due;
        std::vector<std::shared_ptr<CSimServer>> servers;
        int64_t now = 0;
        {
            std::unique_lock lock(m_mutex);
            // The predicate is never true, so a site change does not cut the poll short; only the
            // timeout or a stop request does. The lock is free during the wait.
            m_changed.wait_for(lock, stop, std::chrono::milliseconds(kSchedulePollMs), [] { return false; });
            if (stop.stop_requested())
                break;
            // Read together with m_servers under one lock, so the scene time and the servers
            // belong to the same site.
            now = DefaultClock().MonotonicMs() - m_startMs;
            servers = m_servers;
            // Collected apart, since inserting into m_schedule inside the loop would invalidate
            // the iterator. The new entries are looked at in the next poll at the earliest.
            std::vector<ScheduledEvent> added;
            for (auto it = m_schedule.begin(); it != m_schedule.end();) {
                if (it->dueMs > now) {
                    ++it;
                    continue;
                }
                std::shared_ptr<CSimServer> server;
                for (const auto& candidate : m_servers) {
                    if (candidate->Name() == it->entry.server)
                        server = candidate;
                }
                // An entry naming no server of the site does nothing, but is still moved on or
                // removed below.
                if (server)
                    due.emplace_back(server, it->entry);
                // For a link loss the value is the outage in seconds, at least 1, so 0 restores
                // the link after one second. The end must be built before dueMs moves on below,
                // because EndOf counts from it.
                if (it->entry.type == SimScheduleEntry::kLinkLoss)
                    added.push_back(EndOf(*it, SimScheduleEntry::kLinkRestore, std::max(1, it->entry.value)));
                else if (it->entry.type == SimScheduleEntry::kBoxInputs)
                    added.push_back(EndOf(*it, SimScheduleEntry::kBoxInputsRelease, it->entry.holdSeconds));
                if (it->entry.periodSeconds > 0) {
                    // Counts from the due time, not from now, so late polls do not add up: due at
                    // 60000 with a period of 60 gives 120000. An entry several periods behind is
                    // played once per poll until it has caught up.
                    it->dueMs += int64_t(it->entry.periodSeconds) * 1000;
                    ++it;
                } else {
                    it = m_schedule.erase(it);
                }
            }
            m_schedule.insert(m_schedule.end(), added.begin(), added.end());
        }
        // The shared pointers keep these servers alive even if the site is replaced while the
        // entries are played.
        for (const auto& [server, entry] : due) {
            if (entry.type == SimScheduleEntry::kLinkLoss)
                server->DropLink();
            else if (entry.type == SimScheduleEntry::kLinkRestore)
                server->RestoreLink();
            else if (entry.type == SimScheduleEntry::kBoxInputs || entry.type == SimScheduleEntry::kBoxInputsRelease)
                server->SwitchAlarmBoxInputs(uint16_t(entry.value), entry.type == SimScheduleEntry::kBoxInputs);
            else
                server->InjectEvent(entry.type, entry.value);
        }
        // Runs on every poll, whether or not an entry was due, since fevers depend on the scene
        // time and not on the schedule.
        for (const auto& server : servers)
            server->CheckFever(now);
    }
}
