/*
 * Borrows a channel's live streams for another window. TakeIn remembers the two cells that show
 * them, installs a link callback and reopens both streams; each link then leads, after a short
 * delay, to the owner's onLinked, from which Attach puts the stream on the owner's surface.
 * m_taken pairs TakeIn with GiveBack, so a repeated call of either does nothing and the destructor
 * can give back again without harm.
 */
#include "screening/CalibrationVideo.h"

#include "platform/ravelink/Ravelink.h"
#include "video/ICellView.h"
#include "video/TemperatureLink.h"
#include "video/VideoChannel.h"

#include <QPointer>
#include <QTimer>

CCalibrationVideo::CCalibrationVideo(CVideoChannel* channel, VideoSurface& surface)
    : m_channel(channel), m_surface(surface) {}

CCalibrationVideo::~CCalibrationVideo() {
    GiveBack(false);
}

void CCalibrationVideo::TakeIn(QObject* guard, std::function<void()> onLinked) {
    if (!m_channel || m_taken)
        return;
    m_taken = true;
    m_cell = m_channel->MainCell();
    m_assistCell = m_channel->AssistCell();
    QPointer<QObject> alive(guard);
    m_channel->SetLinkStateCallback([alive, onLinked](bool linked) {
        // The callback holds the guard weakly, and the timer has it as context, so a link reported
        // or a call still pending after the guard's end runs nothing.
        if (linked && alive)
            QTimer::singleShot(kAttachDelayMs, alive, onLinked);
    });
    m_channel->OpenChannel(false, false);
    m_channel->OpenChannel(true, true);
}

void CCalibrationVideo::Attach(bool withDrawMode) {
    const int stream = Stream();
    if (stream == -1)
        return;
    RAVEL_ClientAttach(stream, &m_surface);
    if (withDrawMode) {
        RAVEL_ClientSetDrawMode(stream, 1);
        RAVEL_ClientRefreshWindow(stream);
    }
    if (m_cell)
        m_cell->Repaint();
}

QSize CCalibrationVideo::VideoSize(bool real) const {
    int width = 0;
    int height = 0;
    const int stream = Stream();
    if (stream == -1)
        return {};
    if (real)
        RAVEL_ClientGetRealVideoSize(stream, &width, &height);
    else
        RAVEL_ClientGetVideoSize(stream, &width, &height);
    return {width, height};
}

int CCalibrationVideo::Stream() const {
    return m_channel ? m_channel->StreamHandle() : -1;
}

void CCalibrationVideo::SetDraw(std::function<void(QPainter&)> draw) {
    if (m_channel)
        m_channel->TemperatureLink().SetDrawCallback(std::move(draw));
}

// The window's surface goes with the window: the stream is taken off it
// before it is shown anywhere else (or nowhere, when no cell showed it).
void CCalibrationVideo::GiveBack(bool detachFirst) {
    // TakeIn sets m_taken only with a channel, so past this test m_channel is not null.
    if (!m_taken)
        return;
    m_taken = false;
    // Both callbacks go before the surface: after SetDraw returns, no draw function of the window
    // is still running.
    m_channel->SetLinkStateCallback(nullptr);
    SetDraw(nullptr);
    if (const int stream = Stream(); stream != -1)
        RAVEL_ClientAttach(stream, nullptr);
    if (m_cell) {
        if (detachFirst)
            m_channel->ShowInWnd(false, m_cell, false);
        m_channel->ShowInWnd(true, m_cell, true);
    }
    if (m_assistCell)
        m_channel->ShowInWndAssist(true, m_assistCell, true);
}
