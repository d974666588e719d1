#include "screening/ScreeningChannel.h"

#include "video/TemperatureLink.h"
#include "video/VideoChannel.h"

CScreeningChannel::~CScreeningChannel() {
    if (m_onLinkState)
        m_channel.SetLinkStateCallback({});
}

int CScreeningChannel::StreamHandle() const {
    return m_channel.StreamHandle();
}

void CScreeningChannel::SetScreening(bool on) {
    m_screening = on;
    ShowRegion();
}

void CScreeningChannel::SetHeadRegion(const RAVEL_RECT& region) {
    m_region = region;
    ShowRegion();
}

void CScreeningChannel::SetLinkStateCallback(std::function<void(bool)> callback) {
    m_onLinkState = std::move(callback);
    if (m_onLinkState)
        m_channel.SetLinkStateCallback([this](bool linked) { OnLinkState(linked); });
    else
        m_channel.SetLinkStateCallback({});
}

void CScreeningChannel::Reopen() {
    m_channel.OpenChannel(false, false);
    m_channel.OpenChannel(true, true);
}

// A stream that links while screening is on reports its video size first.
void CScreeningChannel::OnLinkState(bool linked) {
    if (linked && m_screening) {
        int width = 0, height = 0;
        RAVEL_ClientGetVideoSize(m_channel.StreamHandle(), &width, &height);
        m_videoSize = QSize(width, height);
    }
    if (m_onLinkState)
        m_onLinkState(linked);
}

// The overlay draws the square while screening is on; it is registered on
// the stream, which may not have the temperature link's registration.
void CScreeningChannel::ShowRegion() {
    CTemperatureLink& link = m_channel.TemperatureLink();
    link.SetRegion(m_screening, m_region, m_videoSize.width(), m_videoSize.height());
    const int stream = m_channel.StreamHandle();
    if (m_screening && stream != -1)
        RAVEL_ClientSetDrawCallback(stream, &CTemperatureLink::DrawOverlayCallback, &link);
}
