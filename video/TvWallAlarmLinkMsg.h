#pragma once

#include <cstdint>

class CVideoChannel;

// One alarm link of a channel to a pane of a TV-wall decoder; travels with
// WM_TVWALL_ALARM_LINK to the TV-wall panel, which deletes it. Created
// zero-filled.
struct TVWALL_ALARM_LINK_MSG {
    int nOutput = 0;    // decoder video output of the rule
    int nPane = 0;      // pane of the rule
    int nServerId = 0;  // the camera's server
    int nChannel = 0;   // camera channel of the rule's entry
    int nRuleMask = 0;  // alarm mask of the rule's entry
    CVideoChannel* pChannel = nullptr;
    int nAlarmBits = 0; // low 32 bits of the channel's pending alarms
    int nWallBits = 0;  // the pending alarms in TV-wall form
    char szMac[32] = {}; // decoder MAC text, zero-terminated, at most 31 characters
    int64_t llReserved = 0;
    int bEnlarge = 0;   // enlarge the pane
};
