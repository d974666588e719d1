#pragma once

#include "video/TvWallLinkRule.h"

#include <vector>

class CDeCoderGroup;

// The decoder group's alarm-link rules as the camera channels read them.
std::vector<TVWALL_LINK_RULE> WallLinkRules(const CDeCoderGroup& group);
