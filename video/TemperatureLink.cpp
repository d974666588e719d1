/*
 * Keeps one command link to a camera per session and turns its answers into what is drawn over the
 * picture. Open starts a session, Probe logs in and asks for unit and capability, and then either
 * a registration thread or Probe itself hooks the drawing callback, after which the server reads
 * follow. Queries to the camera work on copies taken under a lock, and the session number compared
 * afterwards decides whether an answer is still wanted. Draw joins the stored overlay state with
 * the link flags on each frame.
 */
#include "video/TemperatureLink.h"

#include "video/FlowPollLock.h"
#include "video/IChannelHost.h"
#include "video/LinkageMessages.h"
#include "video/ServerClockTime.h"
#include "video/VideoChannel.h"

#include "common/Clock.h"
#include "common/LockOrder.h"
#include "common/MessageEvent.h"
#include "common/TextCodec.h"
#include "model/RecGroup.h"
#include "model/ServerParamQuery.h"
#include "model/SysParam.h"
#include "model/TermCamera.h"
#include "model/TermServer.h"

#include <QPaintDevice>
#include <QPainter>

#include <chrono>
#include <optional>
#include <utility>

namespace {
constexpr int kLoginField = 50;
constexpr int kCapable = 1;
// Must differ from kCapable, so that a command that leaves the variable untouched does not count
// as a capable camera.
constexpr int kCapabilityPreset = 2;
// Roughly how long a stop request can go unnoticed while the registration thread waits for the
// flow poll lock.
constexpr auto kFlowPollRetry = std::chrono::milliseconds(5);
constexpr auto kUnitRestartPause = std::chrono::milliseconds(1000);

} // namespace

// The server and camera data the link needs, copied under the tree lock.
struct CTemperatureLink::ServerLogin {
    // While false, the other fields hold only their defaults and must not be used for a login.
    bool valid = false;
    // Passed on as an address only; unlike the copied fields it is not to be read through once the
    // tree lock is let go.
    const CTermServer* server = nullptr;
    QByteArray name;
    QByteArray address;
    QByteArray user;
    QByteArray password;
    uint16_t port = 0;
    bool domain = false;
    int channel = 0;
    int streamKind = 0;
    QString serverName;
};

CTemperatureLink::CTemperatureLink(CVideoChannel& channel, IChannelHost& host) : m_channel(channel), m_host(host) {}

// Waits while the members still exist: running calls and the registration thread use the mutexes,
// the map and the table.
CTemperatureLink::~CTemperatureLink() {
    CloseAndWait();
}

// Copies all that a login needs in one go, so that the slow library calls can run without the tree
// lock. A camera outside the tree or without a server gives a login with valid false.
CTemperatureLink::ServerLogin CTemperatureLink::LoginOf(const CVideoChannel& channel) {
    ServerLogin login;
    std::lock_guard lock(CRecGroup::TreeLock());
    const CTermCamera* camera = channel.Camera();
    // The tree test comes first: the camera is read through only once it is known to be in the
    // tree.
    if (!CRecGroup::IsCameraInTree(camera) || !camera->m_pServer)
        return login;
    const CTermServer& server = *camera->m_pServer;
    login.valid = true;
    login.server = &server;
    login.name = TextCodec::EncodeFixed(server.m_strName, kLoginField);
    login.address = TextCodec::EncodeFixed(server.m_strAddress, kLoginField);
    login.user = TextCodec::EncodeFixed(server.m_strUser, kLoginField);
    login.password = TextCodec::EncodeFixed(server.m_strPassword, kLoginField);
    login.port = server.m_wPort;
    login.domain = server.m_bDomain != 0;
    login.channel = camera->m_nChannel;
    login.streamKind = camera->STREAM;
    login.serverName = server.m_strName;
    return login;
}

// Gives -1 for an invalid login or when no link opened. A caller that gets a handle owns it and
// has to log it out or store it in m_hTempLink.
int CTemperatureLink::OpenCommandLink(const ServerLogin& login) {
    if (!login.valid)
        return -1;
    return RAVEL_ParamLogin(login.name.constData(), login.address.constData(), login.user.constData(),
                            login.password.constData(), login.port);
}

// ---- post-link work -------------------------------------------------------------

void CTemperatureLink::Open() {
    // Lives until Open returns, so CloseAndWait sees the whole of it as one running call, the
    // server reads included.
    std::optional<Call> call;
    const uint64_t session = EndSession(&call);
    const int stream = m_channel.StreamHandle();
    if (stream == -1 || !Probe(session, stream))
        return;
    ReadServerState(session);
}

std::function<void()> CTemperatureLink::DeferOpen() {
    return Defer(&CTemperatureLink::Open);
}

std::function<void()> CTemperatureLink::DeferPointQuery() {
    return Defer(&CTemperatureLink::QueryPointTemperature);
}

// Counts the call now, under the link lock, not when it runs. The shared pointer is needed because
// std::function must be copyable and Call only moves; the count drops when the last copy of the
// function is destroyed, whether it ran or not.
std::function<void()> CTemperatureLink::Defer(void (CTemperatureLink::*call)()) {
    std::lock_guard lock(m_linkMutex);
    auto begun = std::make_shared<Call>(BeginCallLocked());
    return [this, call, begun] { (this->*call)(); };
}

// Each increment here is matched by one EndCall from the Call that ends up owning it.
CTemperatureLink::Call CTemperatureLink::BeginCallLocked() {
    ++m_callsBySession[m_session];
    return Call(*this, m_session);
}

void CTemperatureLink::EndCall(uint64_t session) {
    {
        std::lock_guard lock(m_linkMutex);
        const auto calls = m_callsBySession.find(session);
        // An entry goes at zero, so the map holds only sessions with running calls. CloseAndWait
        // relies on this when it looks at the first key alone.
        if (--calls->second == 0)
            m_callsBySession.erase(calls);
    }
    m_callEnded.notify_all();
}

// A moved-from Call has a null link and does nothing. This matters where a Call is put in place
// under the link lock: the temporary's end must neither count down nor take that lock again.
CTemperatureLink::Call::~Call() {
    if (m_link)
        m_link->EndCall(m_session);
}

// Moves the link to a new session (its number; with the caller's call begun
// in it when asked), closes the link and joins the registration thread of
// the session that ends, outside the link lock, which the thread takes.
uint64_t CTemperatureLink::EndSession(std::optional<Call>* call) {
    std::jthread registration;
    uint64_t session = 0;
    int link = -1;
    {
        std::lock_guard lock(m_linkMutex);
        // From here on, work holding the old number fails its session checks and writes nothing
        // back.
        session = ++m_session;
        link = TakeLinkLocked();
        m_bTempOverlay = false;
        // Taking the thread out leaves m_thread empty for the new session and lets the join run on
        // the local.
        registration = std::move(m_thread);
        // Begun under the same lock as the new number, so no other session can slip in between the
        // two.
        if (call)
            call->emplace(BeginCallLocked());
    }
    Logout(link);
    if (registration.joinable()) {
        LockOrder::CheckNoneHeld("joining the registration thread");
        // Assigning an empty jthread requests stop and then joins. The stop request is what ends
        // the wait in LockFlowPoll.
        registration = {};
    }
    return session;
}

bool CTemperatureLink::SessionIs(uint64_t session) const {
    std::lock_guard lock(m_linkMutex);
    return m_session == session;
}

// Opens the command link and probes the camera without the link lock; the
// link is kept only while the session has not changed. False when no link
// was kept for the session (the post-link reads are then left out).
bool CTemperatureLink::Probe(uint64_t session, int stream) {
    const ServerLogin login = LoginOf(m_channel);
    const int link = OpenCommandLink(login);
    if (link == -1)
        return false;
    int unit = 0;
    RAVEL_ParamCommand(link, RAVEL_CMD_GET_TEMP_UNIT, login.channel, &unit);
    // The answer counts only when the command succeeds and also sets this to kCapable.
    int capability = kCapabilityPreset;
    const bool capable =
        RAVEL_ParamCommand(link, RAVEL_CMD_TEMP_CAPABILITY, login.channel, &capability) && capability == kCapable;
    bool current = false;
    {
        std::lock_guard lock(m_linkMutex);
        // The login and both commands ran unlocked, so the session may have ended meanwhile; then
        // nothing is stored and the link is logged out below.
        current = m_session == session;
        if (current) {
            m_nTempUnit = unit;
            m_cameraChannel = login.channel;
            m_nThermal = capable ? 1 : 0;
            if (capable) {
                m_hTempLink = link;
                m_linkOpen = true;
                // For a stream other than 0 a thread does the registering and closes the link
                // afterwards. It takes the link lock first, so it cannot get ahead of this block.
                // EndSession emptied m_thread, so the assignment has no older thread to join.
                if (login.streamKind != 0)
                    m_thread = std::jthread(
                        [this, session, stream](std::stop_token stop) { Register(stop, session, stream); });
                else
                    // The link stays open: the overlay shows the point temperature also
                    // when the picture started before the link opened.
                    m_bTempOverlay =
                        RAVEL_ClientSetDrawCallback(stream, &CTemperatureLink::DrawOverlayCallback, this) != 0;
            }
        }
    }
    // A link not stored in m_hTempLink has no other owner and is closed here.
    if (!current || !capable)
        Logout(link);
    // True also for a camera that does not measure temperature: device text, PTZ delay, outputs
    // and clock are still read for it.
    return current;
}

// Device text, then PTZ delay, outputs and the clock, each only after the
// one before succeeded and while the link was not closed meanwhile.
void CTemperatureLink::ReadServerState(uint64_t session) {
    CTermServer* server = nullptr;
    {
        std::lock_guard lock(CRecGroup::TreeLock());
        CTermCamera* camera = m_channel.Camera();
        if (CRecGroup::IsCameraInTree(camera))
            server = camera->m_pServer;
    }
    if (!server || !CServerParamQuery::ReadDeviceString(*server) || !SessionIs(session) ||
        !m_channel.ReadServerPtzDelay() || !SessionIs(session) || !m_channel.ReadAlarmOutputs() ||
        !SessionIs(session))
        return;
    if (!m_bClockSynced && g_pSysParam && g_pSysParam->TIMESYNCONLINK) {
        // Set before the attempt, so the clock is tried once in the life of this object, even when
        // the attempt fails and the stream links again.
        m_bClockSynced = true;
        SyncServerClock();
    }
}

// The registration thread: overlay and head counter on the stream, the
// statistics table, then the link is closed; the registrations stay.
void CTemperatureLink::Register(std::stop_token stop, uint64_t session, int stream) {
    {
        std::lock_guard lock(m_linkMutex);
        // A thread that gets the lock only after its session ended registers nothing.
        if (session != m_session)
            return;
        m_bTempOverlay = RAVEL_ClientSetDrawCallback(stream, &CTemperatureLink::DrawOverlayCallback, this) != 0;
        RAVEL_ClientHeadDetection(stream, &CTemperatureLink::HeadDetectionCallback, this);
    }
    const ServerLogin login = LoginOf(m_channel);
    // When a stop is requested during the wait, the table is left out and the thread goes on to
    // its last check.
    if (login.valid && LockFlowPoll(stop)) {
        CreateStatTable(login.serverName);
        g_mtxFlowPoll.unlock();
    }
    int link = -1;
    {
        std::lock_guard lock(m_linkMutex);
        // If the session has changed, EndSession already took the handle and logs it out itself.
        if (session != m_session)
            return;
        link = TakeLinkLocked();
    }
    Logout(link);
}

// Tries again until the lock is free, giving up when asked to stop.
bool CTemperatureLink::LockFlowPoll(const std::stop_token& stop) {
    // Polls with try_lock because a blocking lock could not be interrupted by the stop request,
    // and EndSession would then have to wait for whoever holds it.
    while (!stop.stop_requested()) {
        if (g_mtxFlowPoll.try_lock())
            return true;
        std::this_thread::sleep_for(kFlowPollRetry);
    }
    return false;
}

// Called with g_mtxFlowPoll held. The order is that lock first, then m_statMutex, as in
// SaveStatistics.
void CTemperatureLink::CreateStatTable(const QString& serverName) {
    std::lock_guard lock(m_statMutex);
    m_statTable.SetDeviceName(serverName);
    m_statTable.CreateTable();
}

// Leaves -1 behind, so of two threads closing the link only one gets the handle and it is logged
// out once.
int CTemperatureLink::TakeLinkLocked() {
    m_linkOpen = false;
    return std::exchange(m_hTempLink, -1);
}

void CTemperatureLink::Logout(int link) {
    if (link != -1)
        RAVEL_ParamLogout(link);
}

void CTemperatureLink::Close() {
    EndSession();
}

// The calls begun before the new session end after their current library
// call.
void CTemperatureLink::CloseAndWait() {
    const uint64_t session = EndSession();
    std::unique_lock lock(m_linkMutex);
    const auto earlierRunning = [this, session] {
        // The map is sorted by session, so the first key is the oldest. With a new session 4 and
        // entries for 3 and 4 this waits; once 3 is erased, the calls of 4 do not hold it up.
        return !m_callsBySession.empty() && m_callsBySession.begin()->first < session;
    };
    if (earlierRunning()) {
        // The link lock is let go around the check, which is about locks held by the caller. Calls
        // may end in the gap; the wait below tests the condition again.
        lock.unlock();
        LockOrder::CheckNoneHeld("waiting for the calls of a temperature link");
        lock.lock();
    }
    m_callEnded.wait(lock, [&] { return !earlierRunning(); });
}

bool CTemperatureLink::RegistrationStarted() const {
    std::lock_guard lock(m_linkMutex);
    // Also true for a thread that has finished but has not been joined.
    return m_thread.joinable();
}

void CTemperatureLink::OnDisplayStarted(int stream) {
    if (m_channel.Camera()->STREAM != 0)
        RAVEL_ClientHeadDetection(stream, &CTemperatureLink::HeadDetectionCallback, this);
    std::lock_guard lock(m_linkMutex);
    // Without an open link the overlay is left to Probe or Register, which hook it when their turn
    // comes.
    if (m_hTempLink != -1)
        m_bTempOverlay = RAVEL_ClientSetDrawCallback(stream, &CTemperatureLink::DrawOverlayCallback, this) != 0;
}

// ---- temperature commands ----------------------------------------------------------

// The link is copied under its lock and asked without it; the answer is
// kept only while the same link of the same session is open.
void CTemperatureLink::QueryPointTemperature() {
    int link = -1;
    int channel = 0;
    uint64_t session = 0;
    // Declared outside the locked blocks because its destructor takes the link lock: it has to run
    // after they have let go, on the early returns too.
    std::optional<Call> call;
    {
        std::lock_guard lock(m_linkMutex);
        if (m_hTempLink == -1 || !m_bTempOverlay)
            return;
        link = m_hTempLink;
        channel = m_cameraChannel;
        session = m_session;
        call.emplace(BeginCallLocked());
    }
    RAVEL_POINT_TEMP point = PointQuery();
    const bool pointSet = RAVEL_ParamCommand(link, RAVEL_CMD_SET_POINT, channel, &point) != 0;
    // The temperature is asked for only when the camera took the point; otherwise it would belong
    // to another one.
    const bool measured = pointSet && RAVEL_ParamCommand(link, RAVEL_CMD_GET_POINT_TEMP, channel, &point) != 0;
    {
        std::lock_guard lock(m_linkMutex);
        // Both are compared because Register can close the link within the same session.
        if (m_session != session || m_hTempLink != link)
            return;
        // A refused point turns the label off and makes later queries return at once, until the
        // overlay is registered again.
        m_bTempOverlay = pointSet;
    }
    if (!measured)
        return;
    std::lock_guard overlay(m_overlayMutex);
    m_pointQuery = point;
}

// Uses a link of its own, so it works when the session's link is already closed, and leaves
// m_nTempUnit to the next probe.
int CTemperatureLink::SetTemperatureUnit(int unit) {
    const ServerLogin login = LoginOf(m_channel);
    const int link = OpenCommandLink(login);
    if (link == -1)
        return 0;
    const int result = RAVEL_ParamCommand(link, RAVEL_CMD_SET_TEMP_UNIT, login.channel, &unit);
    RAVEL_ParamLogout(link);
    if (result) {
        PostMessage(m_host.MainWindow(), WM_RESTART_SERVER_STREAMS, 0,
                    reinterpret_cast<intptr_t>(login.server));
        // The calling thread is held for this pause after the message is posted, and only when the
        // command succeeded.
        std::this_thread::sleep_for(kUnitRestartPause);
    }
    return result;
}

// Without a stream it returns 0 and leaves value untouched.
int CTemperatureLink::BodyTempThreshold(float* value, bool write) {
    const int stream = m_channel.StreamHandle();
    if (stream == -1)
        return 0;
    const int result = RAVEL_ClientBodyTemperatureThreshold(stream, value, write ? 1 : 0);
    const ServerLogin login = LoginOf(m_channel);
    if (login.valid)
        RAVEL_ClientSaveParams(login.name.constData(), login.address.constData(), login.user.constData(),
                               login.password.constData(), login.port);
    return result;
}

// A server registered at a name server is asked for first; the clock is
// not set when it does not answer.
bool CTemperatureLink::SyncServerClock() {
    const ServerLogin login = LoginOf(m_channel);
    if (!login.valid)
        return false;
    const RAVEL_SERVER_TIME time = ServerClockTime::Of(DefaultClock().LocalNow());
    QByteArray address = login.address;
    uint16_t port = login.port;
    if (login.domain) {
        char resolved[RAVEL_ADDRESS_SIZE] = {};
        int resolvedPort = 0;
        // Stricter than ServerClockTime::SetOn, which goes on with the registered address when the
        // domain server gives no answer.
        if (RAVEL_ClientResolveDomain(login.address.constData(), login.port, login.name.constData(), resolved,
                                      &resolvedPort) != 0)
            return false;
        address = QByteArray(resolved);
        port = static_cast<uint16_t>(resolvedPort);
    }
    return RAVEL_ClientSetServerTime(login.name.constData(), address.constData(), login.user.constData(),
                                     login.password.constData(), &time, port) != 0;
}

// ---- callbacks ------------------------------------------------------------------------

void CTemperatureLink::HeadDetectionCallback(int /*handle*/, int flag, int /*reserved*/, unsigned count,
                                             void* user) {
    if (user && flag != 0 && count > 0)
        static_cast<CTemperatureLink*>(user)->OnHeads(count);
}

// The count never decreases; only a rise is reported.
void CTemperatureLink::OnHeads(unsigned count) {
    unsigned last = m_nHeadCount;
    while (count > last) {
        // A failed exchange reloads last. With 3 stored and a count of 5, another thread storing 6
        // first makes last 6, the loop ends and nothing is posted for 5.
        if (m_nHeadCount.compare_exchange_weak(last, count)) {
            PostMessage(m_host.MainWindow(), WM_HEAD_COUNT, 0, reinterpret_cast<intptr_t>(&m_channel));
            return;
        }
    }
}

void CTemperatureLink::DrawOverlayCallback(int /*handle*/, QPainter* painter, void* user) {
    if (painter && user)
        static_cast<CTemperatureLink*>(user)->Draw(*painter);
}

void CTemperatureLink::Draw(QPainter& painter) {
    // Held while the user's function draws, so that function must not call a method of this link
    // that takes the overlay lock: a std::mutex cannot be locked twice by one thread.
    std::lock_guard lock(m_overlayMutex);
    if (m_drawFn)
        m_drawFn(painter);
    // During calibration only the user's drawing appears, without label and region.
    if (m_channel.IsCalibrating())
        return;
    OverlayState state = m_overlay;
    // Flags and unit are atomics, so drawing a frame does not wait for the link lock. The label
    // needs both an open link and a registered overlay.
    state.labelOn = m_linkOpen && m_bTempOverlay;
    state.temperature = m_pointQuery.temperature;
    state.unit = m_nTempUnit;
    const QPaintDevice* frame = painter.device();
    COverlayPainter::Paint(painter, frame ? frame->width() : 0, frame ? frame->height() : 0, state);
}

// ---- state -------------------------------------------------------------------------------

void CTemperatureLink::SetDrawCallback(std::function<void(QPainter&)> fn) {
    {
        std::lock_guard lock(m_overlayMutex);
        m_drawFn = std::move(fn);
    }
    RAVEL_ClientSetDrawCallback(m_channel.StreamHandle(), &CTemperatureLink::DrawOverlayCallback, this);
}

void CTemperatureLink::SetStatisticsDb(sqlite3* db) {
    std::lock_guard lock(m_statMutex);
    m_statTable.SetDb(db);
}

void CTemperatureLink::SaveStatistics() {
    std::lock_guard lock(m_statMutex);
    m_statTable.Flush();
}

// Moves only the point; the last temperature stays on show until QueryPointTemperature stores a
// new answer.
void CTemperatureLink::SetPointQuery(int x, int y) {
    std::lock_guard lock(m_overlayMutex);
    m_pointQuery.x = x;
    m_pointQuery.y = y;
}

RAVEL_POINT_TEMP CTemperatureLink::PointQuery() const {
    std::lock_guard lock(m_overlayMutex);
    return m_pointQuery;
}

void CTemperatureLink::SetTempLabel(int left, int top, int right, int bottom) {
    std::lock_guard lock(m_overlayMutex);
    // The corners become a size: left 10, top 20, right 110, bottom 50 give a label 100 wide and
    // 30 high.
    m_overlay.label = QRect(left, top, right - left, bottom - top);
}

// Region and video size change under one lock, so a frame is never drawn with the region of one
// call and the size of another.
void CTemperatureLink::SetRegion(bool shown, const RAVEL_RECT& region, int videoWidth, int videoHeight) {
    std::lock_guard lock(m_overlayMutex);
    m_overlay.regionShown = shown;
    m_overlay.regionLeft = region.left;
    m_overlay.regionTop = region.top;
    m_overlay.regionRight = region.right;
    m_overlay.regionBottom = region.bottom;
    m_overlay.videoWidth = videoWidth;
    m_overlay.videoHeight = videoHeight;
}

void CTemperatureLink::SetRegionHidden(bool hidden) {
    std::lock_guard lock(m_overlayMutex);
    m_overlay.regionHidden = hidden;
}

bool CTemperatureLink::IsOpen() const {
    return m_linkOpen;
}

bool CTemperatureLink::TempOverlay() const {
    return m_bTempOverlay;
}

// Puts the state together as Draw does. Label flag, temperature and unit are filled in here
// because m_overlay does not keep them up to date.
OverlayState CTemperatureLink::Overlay() const {
    std::lock_guard lock(m_overlayMutex);
    OverlayState state = m_overlay;
    state.labelOn = m_linkOpen && m_bTempOverlay;
    state.temperature = m_pointQuery.temperature;
    state.unit = m_nTempUnit;
    return state;
}
