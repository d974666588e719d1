/*
 * Connects to a simulated server on a thread of its own and turns the server's scene into timed
 * frames. Run drives it: Connect fills in the connection, then each pass hands out queued events
 * and, when a frame is due, DrawFrame paints a picture for Record, CountHeads and Present in that
 * order. Link state, display, recording and head counting have separate mutexes, so a slow surface
 * or file does not block a reader of the link state. The last three are recursive and held through
 * their callbacks, which may therefore call back into the stream.
 */
#include "platform/ravelink/RavelinkStream.h"

#include "common/MessageEvent.h"
#include "platform/sim/FramePainter.h"
#include "platform/sim/SimServer.h"
#include "platform/sim/SimSite.h"
#include "platform/sim/ThermalScene.h"
#include "platform/surface/VideoSurface.h"

#include <QPainter>

#include <chrono>

namespace {
using SteadyClock = std::chrono::steady_clock;
}

CRavelinkStream::CRavelinkStream(int handle, Target target, const RAVEL_OPEN_RECORD& record)
    : m_handle(handle),
      m_target(std::move(target)),
      m_notifyTarget(record.notifyTarget),
      m_notifyMessage(record.notifyMessage),
      m_messageCallback(record.messageCallback),
      m_messageUser(record.messageUser),
      m_surface(record.surface) {}

// The running thread holds a shared reference to the stream, so the last reference may be dropped
// on that very thread. A thread cannot join itself, hence the detach in that case.
CRavelinkStream::~CRavelinkStream() {
    if (!m_thread.joinable())
        return;
    if (m_thread.get_id() == std::this_thread::get_id()) {
        m_thread.detach(); // the thread's last reference went: it ends right after
        return;
    }
    m_thread.request_stop();
    m_wake.notify_all();
    m_thread.join();
}

// The lock makes the test of m_closed and the creation of the thread one step against Close. The
// stream must already be owned by a shared_ptr, since the thread takes a reference to it.
void CRavelinkStream::Start() {
    std::lock_guard lock(m_startMutex);
    if (!m_closed)
        m_thread = std::jthread([self = shared_from_this()](std::stop_token stop) { self->Run(stop); });
}

void CRavelinkStream::Close() {
    {
        std::lock_guard lock(m_startMutex);
        m_closed = true;
    }
    if (!m_thread.joinable())
        return;
    m_thread.request_stop();
    m_wake.notify_all();
    // When Close is called from one of the stream's callbacks, joining would be a self-join; Run
    // then sees the stop request after the callback returns and leaves its loop.
    if (m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
    // Done after the join, so from another thread no frame can be on its way into the recorder
    // when it is closed.
    StopRecording();
    if (auto server = Server())
        server->RemoveListener(this);
}

bool CRavelinkStream::IsLinked() const {
    std::lock_guard lock(m_mutex);
    return m_linked;
}

std::shared_ptr<CSimServer> CRavelinkStream::Server() const {
    std::lock_guard lock(m_mutex);
    return m_server;
}

std::pair<QString, int> CRavelinkStream::ConnectedAddress() const {
    std::lock_guard lock(m_mutex);
    return {m_connectedAddress, m_connectedPort};
}

QSize CRavelinkStream::VideoSize() const {
    std::lock_guard lock(m_mutex);
    // An invalid size tells the caller that there is no link, even though m_videoSize keeps its
    // last value after a loss.
    return m_linked ? m_videoSize : QSize();
}

const CThermalScene* CRavelinkStream::Scene() const {
    std::lock_guard lock(m_mutex);
    return m_server ? m_server->Scene(m_target.channel) : nullptr;
}

// ---- the stream's thread ----

int CRavelinkStream::Connect(std::stop_token stop) {
    CSimSite& site = CSimSite::Instance();
    QString address = m_target.address;
    int port = m_target.port;
    // With a domain server, the target's address and port are where to ask; the resolver writes
    // the stream server's own into the local copies.
    if (m_target.byDomain) {
        const int resolved = site.ResolveDomain(m_target.address, m_target.port, m_target.serverName, address, port,
                                                stop);
        if (resolved != 0)
            return resolved;
    }
    std::shared_ptr<CSimServer> server = site.Reach(address, port, stop);
    if (!server)
        return RAVEL_LINK_FAILED;
    if (!site.Sleep(site.LinkTimeMs(), stop) || !server->WaitForAnswer(stop))
        return RAVEL_LINK_FAILED;
    if (const int login = server->CheckLogin(m_target.user, m_target.password); login != 0)
        return login;
    if (!server->HasChannel(m_target.channel))
        return RAVEL_ERR_NO_CHANNEL;
    const QSize size = server->StreamSize(m_target.channel, m_target.streamNumber);
    if (size.isEmpty())
        return RAVEL_ERR_NO_CHANNEL; // no such stream on this channel
    // Locked this late so that IsLinked and the other getters do not block during the waits above.
    // m_linked stays false until Run has made the painter.
    std::lock_guard lock(m_mutex);
    m_server = server;
    m_videoSize = size;
    m_connectedAddress = address;
    m_connectedPort = port;
    return RAVEL_LINK_OK;
}

void CRavelinkStream::ReportLink(int result) {
    if (m_messageCallback)
        m_messageCallback(m_handle, RAVEL_EVENT_LINK, result, m_messageUser);
    // The QPointer turns null when the target object is destroyed, so nothing is posted to it
    // after that.
    if (m_notifyTarget)
        PostMessage(m_notifyTarget.data(), m_notifyMessage, 1, result);
}

// Takes one event at a time so that its callback runs without m_mutex, which is not recursive and
// which getters such as IsLinked lock.
bool CRavelinkStream::TakeEvent(std::pair<int, int>& event) {
    std::lock_guard lock(m_mutex);
    if (m_events.empty())
        return false;
    event = m_events.front();
    m_events.pop_front();
    return true;
}

void CRavelinkStream::Run(std::stop_token stop) {
    const int result = Connect(stop);
    // A stream closed during the connect ends silently, without a link report.
    if (stop.stop_requested())
        return;
    std::shared_ptr<CSimServer> server = Server();
    if (result == RAVEL_LINK_OK) {
        std::lock_guard lock(m_mutex);
        m_painter = std::make_unique<CFramePainter>(m_videoSize, m_target.channel, server->Scene(m_target.channel),
                                                     server->TwinScene(m_target.channel));
        // Set before the stream is added as a listener, because OnDeviceEvent drops whatever
        // arrives while this is false.
        m_linked = true;
    }
    if (result == RAVEL_LINK_OK) {
        {
            std::lock_guard lock(m_headMutex);
            // Starts the counting window at the link, so people who entered the scene earlier are
            // not counted.
            m_headCheckedMs = server->SceneMs();
        }
        server->AddListener(shared_from_this());
    }
    ReportLink(result);
    if (result != RAVEL_LINK_OK)
        return;

    // At 25 frames a second the period is 40000 microseconds.
    const auto period = std::chrono::microseconds(1000000 / server->Config().frameRate);
    auto nextFrame = SteadyClock::now();
    while (!stop.stop_requested()) {
        {
            std::unique_lock lock(m_mutex);
            // Wakes for a due frame, a queued event or a stop request, whichever comes first.
            m_wake.wait_until(lock, stop, nextFrame, [this] { return !m_events.empty(); });
        }
        if (stop.stop_requested())
            break;
        std::pair<int, int> event;
        while (TakeEvent(event)) {
            // A link event is the loss queued by OnLinkLost. It ends the thread, and events queued
            // behind it are dropped.
            if (event.first == RAVEL_EVENT_LINK) {
                {
                    std::lock_guard lock(m_mutex);
                    m_linked = false;
                }
                server->RemoveListener(this);
                ReportLink(event.second);
                return;
            }
            if (m_messageCallback)
                m_messageCallback(m_handle, event.first, event.second, m_messageUser);
        }
        const auto now = SteadyClock::now();
        // An event woke the loop early; the frame keeps its due time.
        if (now < nextFrame)
            continue;
        DrawFrame();
        // Counting from the due time keeps the average rate: with a 40 ms period, a frame due at 0
        // but begun at 30 is followed by one due at 40. If it began at 100, the next is due at 140
        // and the missed ones are left out.
        nextFrame += period;
        if (nextFrame < now)
            nextFrame = now + period; // fell behind: skip, do not rush
    }
}

void CRavelinkStream::OnDeviceEvent(int type, int value) {
    {
        std::lock_guard lock(m_mutex);
        if (!m_linked)
            return;
        m_events.emplace_back(type, value);
    }
    m_wake.notify_all();
}

void CRavelinkStream::OnLinkLost() {
    // Queued like any device event, so the loss is reported on the stream's thread and after the
    // events that came before it.
    OnDeviceEvent(RAVEL_EVENT_LINK, RAVEL_LINK_LOST);
}

void CRavelinkStream::DrawFrame() {
    CFramePainter::Content content = Server()->FrameContent(m_target.channel);
    content.flipped = m_flipped;
    // The image shares its pixels with the painter's buffer. Keeping it in m_lastVideo or
    // m_lastPresented makes the painter draw the next frame elsewhere.
    const QImage video = m_painter->Paint(content);
    {
        std::lock_guard lock(m_mutex);
        m_lastVideo = video;
    }
    Record(video, content.serverTime);
    CountHeads(content.sceneMs);
    Present(video);
}

void CRavelinkStream::Present(const QImage& video) {
    std::lock_guard lock(m_presentMutex);
    // Either switch stops the display alone; recording and head counting go on in DrawFrame.
    if (!m_surface || !m_displayOn || !m_drawOn)
        return;
    const QSize size = m_surface->SurfaceSize();
    if (size.isEmpty())
        return;
    QImage frame = video.size() == size ? video : CFramePainter::Scaled(video, size);
    if (m_drawCallback) {
        // Painting detaches the frame from the video, so the overlay shows on the surface but not
        // in SavePicture or the recording.
        QPainter painter(&frame);
        m_drawCallback(m_handle, &painter, m_drawUser);
    }
    m_lastPresented = frame;
    m_surface->PresentFrame(frame);
}

// The callback runs under the lock, so that stopping the recording or
// replacing the callback waits for it.
void CRavelinkStream::Record(const QImage& video, const QDateTime& time) {
    std::lock_guard lock(m_recordMutex);
    CRavelinkRecorder::FrameWritten written;
    if (!m_recorder || !m_recorder->WriteFrame(video, time, written))
        return;
    if (m_recordCallback)
        m_recordCallback(written.key ? 1 : 0, written.time, written.offset, written.first ? 1 : 0, m_recordUser);
}

void CRavelinkStream::CountHeads(int64_t sceneMs) {
    const CThermalScene* scene = Scene();
    if (!scene)
        return;
    std::lock_guard lock(m_headMutex); // held through the callback, as in Record
    const auto entered = static_cast<unsigned>(scene->PeopleEntering(m_headCheckedMs, sceneMs).size());
    // Moved on even without a callback, so each stretch of scene time is looked at once.
    m_headCheckedMs = sceneMs;
    if (!m_headCallback || entered == 0)
        return;
    // The callback gets the running total: with 3 counted so far and 2 entering, it hears 5.
    // Frames in which nobody enters cause no call.
    m_headCount += entered;
    m_headCallback(m_handle, 1, 0, m_headCount, m_headUser);
}

// ---- display ----

void CRavelinkStream::Attach(VideoSurface* surface) {
    std::lock_guard lock(m_presentMutex);
    m_surface = surface;
    // Forgotten so that Repaint cannot put the old surface's picture on the new one.
    m_lastPresented = QImage();
}

void CRavelinkStream::SetDisplay(bool on) {
    std::lock_guard lock(m_presentMutex);
    m_displayOn = on;
}

void CRavelinkStream::SetDrawMode(int mode) {
    std::lock_guard lock(m_presentMutex);
    m_drawOn = mode != 0;
}

void CRavelinkStream::Hide() {
    std::lock_guard lock(m_presentMutex);
    m_displayOn = false;
    if (!m_surface || m_surface->SurfaceSize().isEmpty())
        return;
    QImage black(m_surface->SurfaceSize(), QImage::Format_RGB32);
    black.fill(Qt::black);
    // Kept as the last picture so that Repaint shows black too, instead of the frame from before
    // hiding.
    m_lastPresented = black;
    m_surface->PresentFrame(black);
}

void CRavelinkStream::Repaint() {
    std::lock_guard lock(m_presentMutex);
    if (!m_surface || m_lastPresented.isNull())
        return;
    const QSize size = m_surface->SurfaceSize();
    if (size.isEmpty())
        return;
    // A resized surface gets the stored picture stretched, with any overlay in it, until the next
    // frame is presented.
    if (m_lastPresented.size() != size)
        m_lastPresented = CFramePainter::Scaled(m_lastPresented, size);
    m_surface->PresentFrame(m_lastPresented);
}

void CRavelinkStream::SetDrawCallback(RAVEL_DRAW_CALLBACK callback, void* user) {
    std::lock_guard lock(m_presentMutex);
    m_drawCallback = callback;
    m_drawUser = user;
}

void CRavelinkStream::Flip() {
    m_flipped = !m_flipped;
}

// ---- recording and pictures ----

void CRavelinkStream::SetRecordCallback(RAVEL_RECORD_CALLBACK callback, void* user) {
    std::lock_guard lock(m_recordMutex);
    m_recordCallback = callback;
    m_recordUser = user;
}

bool CRavelinkStream::StartRecording(const QString& path, CRavelinkRecorder::FrameKind kind) {
    std::shared_ptr<CSimServer> server = Server();
    if (!IsLinked() || !server)
        return false;
    auto recorder = std::make_unique<CRavelinkRecorder>(kind, VideoSize(),
                                                        server->Config().frameRate, m_target.channel);
    // Opened before the lock is taken and the recorder swapped in, so a failure leaves a running
    // recording as it was.
    if (!recorder->Open(path))
        return false;
    std::lock_guard lock(m_recordMutex);
    m_recorder = std::move(recorder);
    return true;
}

void CRavelinkStream::StopRecording() {
    std::unique_ptr<CRavelinkRecorder> recorder;
    {
        std::lock_guard lock(m_recordMutex);
        // Taking the recorder out under the lock waits for a frame being written. Closing it
        // afterwards does not hold up the stream's thread when another thread stops the recording.
        recorder = std::move(m_recorder);
    }
    if (recorder)
        recorder->Close();
}

bool CRavelinkStream::SavePicture(const QString& path) const {
    QImage picture;
    {
        std::lock_guard lock(m_mutex);
        // Copying a QImage shares its pixels and is quick; the slow write to disk happens without
        // the lock. Before the first frame the picture is null and the result is false.
        picture = m_lastVideo;
    }
    return !picture.isNull() && picture.save(path, "BMP");
}

void CRavelinkStream::SetHeadCallback(RAVEL_HEAD_CALLBACK callback, void* user) {
    std::shared_ptr<CSimServer> server = Server();
    std::lock_guard lock(m_headMutex);
    m_headCallback = callback;
    m_headUser = user;
    m_headCount = 0;
    // Without a server yet, Run sets the starting time once the link is up.
    if (server)
        m_headCheckedMs = server->SceneMs(); // heads are counted from now on
}
