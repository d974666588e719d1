/*
 * Carries a talk, capture, serial or broadcast connection by turning server news into callbacks on
 * the server's thread. Open registers the session as a listener, and the picture, loss and serial
 * paths all go through Post, which queues a task that keeps the session alive. Close shuts Post
 * first and then removes what is already queued. The session must be owned by a shared_ptr before
 * Open is called.
 */
#include "platform/ravelink/RavelinkSession.h"

#include "platform/sim/FramePainter.h"
#include "platform/sim/SimServer.h"

#include <QBuffer>
#include <QImage>

#include <algorithm>

namespace {
constexpr int kAnswerDelayMs = 30;
}

CRavelinkSession::CRavelinkSession(Kind kind, int handle, std::shared_ptr<CSimServer> server,
                                   const Callbacks& callbacks, SerialLine line)
    : m_kind(kind), m_handle(handle), m_server(std::move(server)), m_callbacks(callbacks), m_line(line) {}

void CRavelinkSession::Open() {
    m_server->AddListener(shared_from_this());
    if (m_kind == Kind::Talk && m_callbacks.talk) {
        // The open report is posted rather than called directly, so it arrives on the server's
        // thread and not inside Open.
        Post(kAnswerDelayMs, [](CRavelinkSession& session) {
            session.m_callbacks.talk(session.m_handle, 0, session.m_callbacks.user);
        });
    }
}

void CRavelinkSession::Close() {
    {
        // The flag has to be set before Cancel, or a task posted in between would survive it. The
        // lock is released before Cancel, because a running callback may itself be in Post through
        // RequestPicture and would otherwise block the wait.
        std::lock_guard lock(m_postMutex);
        m_closed = true;
    }
    m_server->RemoveListener(this);
    m_server->Thread().Cancel(this);
    if (m_kind == Kind::Talk)
        m_server->EndTalk(this);
}

void CRavelinkSession::Post(int delayMs, std::function<void(CRavelinkSession&)> run) {
    // the server may have handed its news to this session just before the close
    std::lock_guard lock(m_postMutex);
    if (m_closed)
        return;
    // The session's address is the key by which Close cancels its tasks.
    m_server->Thread().Post(this, delayMs, [self = shared_from_this(), run = std::move(run)] { run(*self); });
}

void CRavelinkSession::RequestPicture(int channel, int quality) {
    if (m_callbacks.jpeg)
        Post(kAnswerDelayMs, [channel, quality](CRavelinkSession& session) { session.SendPicture(channel, quality); });
}

void CRavelinkSession::SendPicture(int channel, int quality) {
    CFramePainter painter(m_server->VideoSize(channel), channel, m_server->Scene(channel),
                          m_server->TwinScene(channel));
    const CFramePainter::Content content = m_server->FrameContent(channel);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // Quality is forced into 1 to 100, so 0 becomes 1 and 150 becomes 100.
    painter.Paint(content).save(&buffer, "JPG", std::clamp(quality, 1, 100));
    // The bytes belong to this function's local array, so the callback must copy what it wants to
    // keep.
    m_callbacks.jpeg(m_handle, channel, jpeg.constData(), static_cast<int>(jpeg.size()), m_callbacks.user);
}

void CRavelinkSession::OnLinkLost() {
    // The exchange lets the first report through and drops repeats. IsLost turns true here, before
    // the callback has run.
    if (m_lost.exchange(true))
        return;
    Post(0, [](CRavelinkSession& session) {
        const Callbacks& callbacks = session.m_callbacks;
        switch (session.m_kind) {
        case Kind::Talk:
            if (callbacks.talk)
                callbacks.talk(session.m_handle, RAVEL_ERR_UNREACHABLE, callbacks.user);
            break;
        case Kind::Capture:
            if (callbacks.jpeg)
                callbacks.jpeg(session.m_handle, -1, nullptr, 0, callbacks.user);
            break;
        case Kind::Serial:
            if (callbacks.serial)
                callbacks.serial(session.m_handle, nullptr, 0, callbacks.user);
            break;
        case Kind::Broadcast:
            if (callbacks.broadcast)
                callbacks.broadcast(0, RAVEL_LINK_LOST, callbacks.user);
            break;
        }
    });
}

void CRavelinkSession::OnSerialData(const QByteArray& bytes, int port) {
    // Data for another port is ignored: a session opened on port 1 does not hear port 2. Nothing
    // more is accepted once the link is lost.
    if (m_kind != Kind::Serial || !m_callbacks.serial || m_lost || port != m_line.port)
        return;
    // The byte array is captured by value so that its data outlives the caller's until the task
    // runs.
    Post(0, [bytes](CRavelinkSession& session) {
        session.m_callbacks.serial(session.m_handle, bytes.constData(), static_cast<int>(bytes.size()),
                                   session.m_callbacks.user);
    });
}
