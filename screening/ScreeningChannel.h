#pragma once

#include "screening/IScreeningChannel.h"

#include <functional>

class CVideoChannel;

// People screening's view of a camera channel: the stream handle, the video
// size read when the stream links while screening is on, the measuring
// square drawn green over the live picture by the channel's overlay, and
// the link-state callback.
// Threads: StreamHandle may be read by the screening loop with the device
// tree's lock held; everything else runs on the GUI thread. The object is
// destroyed while its channel still exists, and then takes its link-state
// callback off the channel.
class CScreeningChannel : public IScreeningChannel {
public:
    explicit CScreeningChannel(CVideoChannel& channel) : m_channel(channel) {}
    ~CScreeningChannel() override;
    CScreeningChannel(const CScreeningChannel&) = delete;
    CScreeningChannel& operator=(const CScreeningChannel&) = delete;

    int StreamHandle() const override;
    QSize VideoSize() const override { return m_videoSize; }
    void SetScreening(bool on) override;
    void SetHeadRegion(const RAVEL_RECT& region) override;
    void SetLinkStateCallback(std::function<void(bool)> callback) override;
    void Reopen() override;

    bool Screening() const { return m_screening; }

private:
    void OnLinkState(bool linked);
    void ShowRegion();

    CVideoChannel& m_channel;
    bool m_screening = false;
    QSize m_videoSize;
    RAVEL_RECT m_region{};
    std::function<void(bool)> m_onLinkState;
};
