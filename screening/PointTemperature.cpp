/*
 * Answers point temperature calls by passing them on to the temperature link and stream of the
 * channel bound by this thread's latest Of call.
 */
#include "screening/PointTemperature.h"

#include "platform/ravelink/Ravelink.h"
#include "video/TemperatureLink.h"
#include "video/VideoChannel.h"

IPointTemperature* CPointTemperature::Of(CVideoChannel& channel) {
    // One object per thread is rebound in place, so a pointer kept from an earlier Of on the same
    // thread now speaks for the newer channel.
    thread_local CPointTemperature adapter;
    adapter.m_channel = &channel;
    return &adapter;
}

bool CPointTemperature::HasTemperatureLink() const {
    return m_channel->TemperatureLink().IsOpen();
}

bool CPointTemperature::PointQueriesOn() const {
    return m_channel->StreamHandle() != -1 && m_channel->TemperatureLink().TempOverlay();
}

QSize CPointTemperature::VideoSize() const {
    int width = 0, height = 0;
    if (m_channel->StreamHandle() == -1 || !RAVEL_ClientGetRealVideoSize(m_channel->StreamHandle(), &width, &height))
        return {};
    return QSize(width, height);
}

void CPointTemperature::SetQueryPoint(QPoint videoPoint) {
    m_channel->TemperatureLink().SetPointQuery(videoPoint.x(), videoPoint.y());
}

void CPointTemperature::SetTempLabel(const QRect& label) {
    // The far edges are summed because QRect::right() is left + width - 1: left 10 and width 20
    // give 30 here, not 29.
    m_channel->TemperatureLink().SetTempLabel(label.left(), label.top(), label.left() + label.width(),
                                              label.top() + label.height());
}

std::function<void()> CPointTemperature::DeferPointQuery() {
    return m_channel->TemperatureLink().DeferPointQuery();
}
