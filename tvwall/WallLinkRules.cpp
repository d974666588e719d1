/*
 * Copies each alarm link and its cameras into a rule, in the group's order; the result is a
 * snapshot, so later changes to the links need a new call.
 */
#include "tvwall/WallLinkRules.h"

#include "tvwall/DeCoderGroup.h"

std::vector<TVWALL_LINK_RULE> WallLinkRules(const CDeCoderGroup& group)
{
    std::vector<TVWALL_LINK_RULE> rules;
    for (const auto& link : group.m_vecAlarmLinks) {
        TVWALL_LINK_RULE rule;
        rule.nOutput = link->nOutput;
        rule.nPane = link->nPane;
        rule.strMac = link->strMac;
        rule.bEnlarge = link->bEnlarge;
        // A link without cameras still yields a rule, with no entries added.
        for (const auto& camera : link->cameras)
            rule.entries.push_back({camera->nServerId, camera->nChannel, camera->nAlarmMask});
        rules.push_back(std::move(rule));
    }
    return rules;
}
