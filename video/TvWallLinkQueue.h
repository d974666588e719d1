#pragma once

#include "video/TvWallAlarmLinkMsg.h"

#include <memory>
#include <vector>

class QObject;

// The TV-wall links that one run of a channel's alarm linkage collects. A
// link to the same decoder (MAC text) and output as a queued one updates
// that one (pane, enlarge flag, rule mask), so each decoder output gets one
// message per run. Owns its records; GUI thread.
class CTvWallLinkQueue {
public:
    // Takes the link; false when it was merged into a queued one (and freed).
    bool Queue(std::unique_ptr<TVWALL_ALARM_LINK_MSG> link);
    // Posts a copy of each queued link to the panel with WM_TVWALL_ALARM_LINK
    // (none when the panel is null: the TV wall is off or has no panel), then
    // frees the queued links.
    void Post(QObject* panel);
    void Clear() { m_links.clear(); }
    const std::vector<std::unique_ptr<TVWALL_ALARM_LINK_MSG>>& Links() const { return m_links; }

private:
    std::vector<std::unique_ptr<TVWALL_ALARM_LINK_MSG>> m_links;
};
