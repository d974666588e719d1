#pragma once

#include "platform/sim/SimCallLog.h"
#include "platform/sim/SiteFile.h"

#include <QList>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

class CSimDecoder;
class CSimRecorder;
class CSimUrlCamera;
class CSimServer;

// The simulated site that every vendor-library simulator talks to: the
// devices of the site file, the calls the programs made, and the site's
// schedule of events. A device that is not in the site does not answer, like
// an unreachable address: the caller waits the connect time for nothing.
//
// Tests load a site file of their own (Load) and drive its servers through
// their control functions (Server(name)->DropLink() and so on).
class CSimSite {
public:
    static CSimSite& Instance();
    ~CSimSite();

    // QV_SITE_FILE, else <program folder>/site.ini.
    static QString DefaultSiteFile();
    // Loads the default site file unless a site is loaded.
    void EnsureLoaded();
    // Replaces the site (a missing file gives an empty site). Connections to
    // the old site's servers keep working until closed; waits on the old
    // site end at once.
    void Load(const QString& path);
    void Unload();

    int ConnectTimeMs() const;
    int LinkTimeMs() const;
    // The names of the site's input devices (control keyboards, joysticks).
    QStringList InputDevices() const;

    std::shared_ptr<CSimServer> Server(const QString& name) const;
    std::shared_ptr<CSimServer> FindServer(const QString& address, int port) const;
    QList<std::shared_ptr<CSimServer>> Servers() const;

    std::shared_ptr<CSimDecoder> Decoder(const QString& name) const;
    // The decoder that answers at (address, port), else null.
    std::shared_ptr<CSimDecoder> FindDecoder(const QString& address, int port) const;
    QList<std::shared_ptr<CSimDecoder>> Decoders() const;

    std::shared_ptr<CSimRecorder> Recorder(const QString& name) const;
    // The recorder that answers at (address, port), else null.
    std::shared_ptr<CSimRecorder> FindRecorder(const QString& address, int port) const;
    // The URL camera of that name, serving while the site is loaded; null when none.
    std::shared_ptr<CSimUrlCamera> UrlCamera(const QString& name) const;
    // The URL cameras serving now, in site order: (name, camera).
    std::vector<std::pair<QString, std::shared_ptr<CSimUrlCamera>>> UrlCameras() const;

    // The reachable server at the address; when none answers, waits the
    // connect time and returns null.
    std::shared_ptr<CSimServer> Reach(const QString& address, int port, std::stop_token stop = {});
    // Asks the domain server at (address, port) for the device's address: 0,
    // RAVEL_LINK_DOMAIN_FAILED (no domain server there, after the connect
    // time) or RAVEL_ERR_NOT_REGISTERED.
    int ResolveDomain(const QString& ddnsAddress, int port, const QString& name, QString& address,
                      int& resolvedPort, std::stop_token stop = {});
    // Sleeps; false when stopped or when the site was replaced meanwhile.
    bool Sleep(int ms, std::stop_token stop = {});

    // Control: while set, opening a stream fails at once (the library has no
    // resources left).
    void FailStreamStarts(bool fail);
    bool StreamStartsFail() const;

    CSimCallLog& CallLog() { return m_callLog; }
    void Log(SimCall call) { m_callLog.Append(std::move(call)); }

private:
    CSimSite();
    void RunSchedule(std::stop_token stop);
    void ReplaceSite(SimSiteSettings settings, bool loaded);

    struct ScheduledEvent {
        SimScheduleEntry entry;
        int64_t dueMs = 0; // scene time
    };
    static ScheduledEvent EndOf(const ScheduledEvent& start, int endType, int seconds);

    mutable std::mutex m_mutex;
    std::condition_variable_any m_changed;
    bool m_loaded = false;
    bool m_streamStartsFail = false;
    uint64_t m_generation = 0;
    int64_t m_startMs = 0;
    SimSiteSettings m_settings;
    std::vector<std::shared_ptr<CSimServer>> m_servers;
    std::vector<std::shared_ptr<CSimDecoder>> m_decoders;
    std::vector<std::shared_ptr<CSimRecorder>> m_recorders;
    std::vector<std::pair<QString, std::shared_ptr<CSimUrlCamera>>> m_urlCameras;
    std::vector<ScheduledEvent> m_schedule;
    CSimCallLog m_callLog;
    std::jthread m_scheduleThread; // last: stopped first
};
