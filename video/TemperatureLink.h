#pragma once

#include "video/DeviceStatTable.h"
#include "video/OverlayPainter.h"

#include "common/RankedMutex.h"

#include "platform/ravelink/Ravelink.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <optional>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

class CVideoChannel;
class IChannelHost;
class QPainter;
struct sqlite3;

// The temperature side of a camera channel: the command link that probes a
// linked camera for temperature and its unit, the registration of the
// overlay and the head counter, the camera's statistics table, the point
// temperature under the mouse, and the post-link reads of device text, PTZ
// delay, outputs and clock.
//
// Threads: Open runs on the channel worker, the registration thread on its
// own, QueryPointTemperature on a cell's mouse thread, the two callbacks on
// the library's stream thread, Close on the GUI thread. No lock is held
// across a call to the camera: the link handle is copied under m_linkMutex,
// the call runs without it, and its result is written back only while the
// link's session has not changed meanwhile. Close moves the link to a new
// session, so work of an earlier one never starts again or writes back,
// and joins the registration thread, which gives up waiting for the
// statistics lock when asked to stop; it does not wait for a camera. Calls
// of the ended session still running finish their current library call and
// stop. CloseAndWait (and the destructor) also waits for them: after it no
// thread of the link touches the channel. A caller that finds the channel
// under the tree lock takes a deferred call there (DeferOpen,
// DeferPointQuery) and runs it after letting the lock go; CloseAndWait
// waits for it too. The link's locks come
// after the tree lock (common/LockOrder.h). The statistics table is under
// its own lock, taken after g_mtxFlowPoll.
class CTemperatureLink {
public:
    CTemperatureLink(CVideoChannel& channel, IChannelHost& host);
    ~CTemperatureLink();
    CTemperatureLink(const CTemperatureLink&) = delete;
    CTemperatureLink& operator=(const CTemperatureLink&) = delete;

    // Channel worker, once the stream linked.
    void Open();
    // Under the tree lock, with the channel found in the tree: Open or
    // QueryPointTemperature, to run once the lock is let go. The link does
    // not finish closing before the call ran or was dropped.
    std::function<void()> DeferOpen();
    std::function<void()> DeferPointQuery();
    // GUI thread: the stream closed or lost its link.
    void Close();
    // GUI thread: the channel goes.
    void CloseAndWait();
    // GUI thread: the stream started drawing into a cell. Registers the head
    // counter for a camera of another stream than 0 and the overlay while
    // the link is open. A link that opens later and stays open (stream 0)
    // registers the overlay itself.
    void OnDisplayStarted(int stream);

    // Mouse thread: sends the point and reads its temperature.
    void QueryPointTemperature();
    // Writes the camera's unit over a link of its own; on success asks the
    // main window to reopen the server's streams. The command's result.
    int SetTemperatureUnit(int unit);
    int BodyTempThreshold(float* value, bool write);
    bool SyncServerClock();

    // The user drawing over the video; registers the overlay.
    void SetDrawCallback(std::function<void(QPainter&)> fn);
    void SetStatisticsDb(sqlite3* db);
    // Poll thread, holding g_mtxFlowPoll.
    void SaveStatistics();
    // The statistics table under its lock (tests, the poll's owner).
    template <class F> auto WithStatTable(F&& f) {
        std::lock_guard lock(m_statMutex);
        return f(m_statTable);
    }

    // Written by the cell's mouse thread and the screening switch.
    void SetPointQuery(int x, int y);
    RAVEL_POINT_TEMP PointQuery() const;
    void SetTempLabel(int left, int top, int right, int bottom);
    void SetRegion(bool shown, const RAVEL_RECT& region, int videoWidth, int videoHeight);
    void SetRegionHidden(bool hidden);

    bool IsOpen() const;
    // What the last probe found: 1 the camera measures temperature, 0 it
    // does not, -1 no probe has answered yet.
    int Thermal() const { return m_nThermal; }
    bool TempOverlay() const;
    int TempUnit() const { return m_nTempUnit; }
    unsigned HeadCount() const { return m_nHeadCount; }
    bool ClockSynced() const { return m_bClockSynced; }
    // The registration thread was started and not yet joined.
    bool RegistrationStarted() const;
    OverlayState Overlay() const;

    static void HeadDetectionCallback(int handle, int flag, int reserved, unsigned count, void* user);
    static void DrawOverlayCallback(int handle, QPainter* painter, void* user);

private:
    struct ServerLogin;
    // A call of the link in progress, of the session it began in; Close
    // waits for those of earlier sessions.
    class Call {
    public:
        Call(CTemperatureLink& link, uint64_t session) : m_link(&link), m_session(session) {}
        Call(Call&& other) noexcept : m_link(std::exchange(other.m_link, nullptr)), m_session(other.m_session) {}
        Call& operator=(Call&&) = delete;
        ~Call();

    private:
        CTemperatureLink* m_link;
        uint64_t m_session;
    };
    // Under m_linkMutex.
    Call BeginCallLocked();
    void EndCall(uint64_t session);
    std::function<void()> Defer(void (CTemperatureLink::*call)());
    static ServerLogin LoginOf(const CVideoChannel& channel);
    static int OpenCommandLink(const ServerLogin& login);
    // The new session's number; with the caller's call begun in it when
    // asked.
    uint64_t EndSession(std::optional<Call>* call = nullptr);
    bool Probe(uint64_t session, int stream);
    void ReadServerState(uint64_t session);
    bool SessionIs(uint64_t session) const;
    void Register(std::stop_token stop, uint64_t session, int stream);
    bool LockFlowPoll(const std::stop_token& stop);
    void CreateStatTable(const QString& serverName);
    // Under m_linkMutex: the handle to log out once the lock is let go.
    int TakeLinkLocked();
    static void Logout(int link);
    void OnHeads(unsigned count);
    void Draw(QPainter& painter);

    CVideoChannel& m_channel;
    IChannelHost& m_host;

    mutable CRankedLock m_linkMutex{LockRank::Own};
    std::condition_variable_any m_callEnded;
    std::map<uint64_t, int> m_callsBySession; // calls in progress
    int m_hTempLink = -1;
    int m_cameraChannel = 0; // the camera's channel when the link opened
    std::atomic<bool> m_linkOpen{false}; // read by the overlay without the link lock
    uint64_t m_session = 0;
    std::atomic<bool> m_bTempOverlay{false};
    std::jthread m_thread;

    std::atomic<int> m_nTempUnit{0};
    std::atomic<int> m_nThermal{-1};
    std::atomic<unsigned> m_nHeadCount{0};
    bool m_bClockSynced = false; // channel worker only

    mutable std::mutex m_overlayMutex;
    RAVEL_POINT_TEMP m_pointQuery;
    OverlayState m_overlay;
    std::function<void(QPainter&)> m_drawFn;

    std::mutex m_statMutex;
    CDeviceStatTable m_statTable;
};
