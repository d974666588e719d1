#pragma once

#include <cstdint>

class CVideoChannel;

// A switch of a TV-wall pane to an alarming camera, posted to the TV-wall
// panel (WM_TVWALL_ALARM_LINK), which frees it. Zero-filled at creation.
struct TVWALL_ALARM_LINK_MSG {
    int32_t nOutput = 0;    // decoder video output of the rule
    int32_t nPane = 0;      // pane of the rule
    int32_t nServerId = 0;  // the camera's server
    int32_t nChannel = 0;   // camera channel of the rule's entry
    int32_t nRuleMask = 0;  // alarm mask of the rule's entry
    CVideoChannel* pChannel = nullptr;
    int32_t nAlarmBits = 0; // low 32 bits of the channel's pending alarms
    int32_t nWallBits = 0;  // the pending alarms in TV-wall form
    char szMac[32] = {};    // decoder MAC text, at most 31 characters
    int64_t llReserved = 0;
    int32_t bEnlarge = 0;
};
