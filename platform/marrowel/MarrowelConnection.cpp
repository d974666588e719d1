/*
 * Links a window to one simulated decoder: steps are queued on the shared timer thread under the
 * connection's own pointer, and outcomes leave as messages to the window. Start queues the step
 * that sets the connected flag and registers the listener, a link loss queues the one that clears
 * it, and Close cancels by that same pointer.
 */
#include "platform/marrowel/MarrowelConnection.h"

#include "common/MessageEvent.h"
#include "platform/marrowel/Marrowel.h"
#include "platform/sim/SimDecoder.h"
#include "platform/sim/SimSite.h"
#include "platform/sim/SimTimerThread.h"

CMarrowelConnection::CMarrowelConnection(std::shared_ptr<CSimDecoder> decoder, QObject* window, uint32_t message,
                                         CSimTimerThread& thread)
    : m_decoder(std::move(decoder)), m_window(window), m_message(message), m_thread(thread) {}

CMarrowelConnection::~CMarrowelConnection() = default;

void CMarrowelConnection::Start(const QString& user, const QString& password) {
    CSimSite& site = CSimSite::Instance();
    if (!m_decoder) {
        m_thread.Post(this, site.ConnectTimeMs(), [this] { Finish(MARROWEL_STATE_FAILED); });
        return;
    }
    // The login is judged at once, but reachability only when the link time is up, so a decoder
    // that drops out meanwhile still ends as failed.
    const bool loginOk = m_decoder->CheckLogin(user, password);
    m_thread.Post(this, site.LinkTimeMs(), [this, loginOk] {
        if (!loginOk || !m_decoder->Reachable()) {
            Finish(MARROWEL_STATE_FAILED);
            return;
        }
        m_connected = true;
        m_decoder->AddListener(this);
        Finish(MARROWEL_STATE_CONNECTED);
    });
}

void CMarrowelConnection::Close() {
    m_thread.Cancel(this); // no link step runs any more
    if (m_decoder)
        m_decoder->RemoveListener(this);
    m_thread.Cancel(this); // drops the news of a link loss that came meanwhile
    m_connected = false;
}

std::shared_ptr<CSimDecoder> CMarrowelConnection::Decoder() const {
    return m_connected ? m_decoder : nullptr;
}

void CMarrowelConnection::OnLinkLost() {
    m_thread.Post(this, 0, [this] {
        // The exchange lets one queued loss post the closed state; a second one finds the flag
        // already false and returns.
        if (!m_connected.exchange(false))
            return;
        Finish(MARROWEL_STATE_CLOSED);
    });
}

void CMarrowelConnection::Finish(int state) {
    PostMessage(m_window.data(), m_message, state, 0);
}
