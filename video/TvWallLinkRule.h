#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// An alarm-link rule of the TV wall as the channels read it: which pane of
// which decoder output shows a camera when one of its alarms fires.
struct TVWALL_LINK_RULE {
    struct Entry {
        int32_t nServerId = 0;
        int32_t nChannel = 0;
        int32_t nAlarmMask = 0; // TV-wall alarm bits that fire the rule
    };
    int32_t nOutput = 0;
    int32_t nPane = 0;
    QString strMac;
    int32_t bEnlarge = 0;
    std::vector<Entry> entries;
};
