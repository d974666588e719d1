/*
 * Keeps at most one pending pane switch per decoder and output, found by a linear search, and
 * sends them to the panel in the order they were first queued.
 */
#include "video/TvWallLinkQueue.h"

#include "video/ChannelMessages.h"

#include "common/MessageEvent.h"

#include <cstring>

namespace {
bool SameOutput(const TVWALL_ALARM_LINK_MSG& a, const TVWALL_ALARM_LINK_MSG& b) {
    // The bound keeps the comparison inside the array even if a MAC text has no terminator.
    return a.nOutput == b.nOutput && std::strncmp(a.szMac, b.szMac, sizeof a.szMac) == 0;
}
} // namespace

bool CTvWallLinkQueue::Queue(std::unique_ptr<TVWALL_ALARM_LINK_MSG> link) {
    if (!link)
        return false;
    for (const auto& queued : m_links) {
        if (SameOutput(*queued, *link)) {
            // The camera fields (server, channel, pChannel, alarm bits) stay those of the first
            // link.
            queued->nPane = link->nPane;
            queued->bEnlarge = link->bEnlarge;
            queued->nRuleMask = link->nRuleMask;
            return false;
        }
    }
    m_links.push_back(std::move(link));
    return true;
}

void CTvWallLinkQueue::Post(QObject* panel) {
    if (panel) {
        for (const auto& link : m_links)
            PostMessage(panel, WM_TVWALL_ALARM_LINK, 0, 0, std::make_unique<TVWALL_ALARM_LINK_MSG>(*link));
    }
    m_links.clear();
}
