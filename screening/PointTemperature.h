#pragma once

#include "video/IPointTemperature.h"

class CVideoChannel;

// The point temperature of a camera channel, over its temperature link and
// stream. Bound to one channel at a time; the caller uses it while the
// channel is known to be alive (under the tree lock on the mouse thread, or
// on the GUI thread).
class CPointTemperature : public IPointTemperature {
public:
    // This thread's adapter, bound to the channel.
    static IPointTemperature* Of(CVideoChannel& channel);

    bool HasTemperatureLink() const override;
    bool PointQueriesOn() const override;
    QSize VideoSize() const override;
    void SetQueryPoint(QPoint videoPoint) override;
    void SetTempLabel(const QRect& label) override;
    std::function<void()> DeferPointQuery() override;

private:
    CVideoChannel* m_channel = nullptr;
};
