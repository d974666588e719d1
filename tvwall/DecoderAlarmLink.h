#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// A camera whose alarms fire a wall rule.
struct DECODER_ALARM_LINK_CAMERA {
    int32_t nServerId = 0;
    int32_t nChannel = 0;
    int32_t nAlarmMask = 0; // alarm kinds that trigger the rule
};

// Which wall pane shows which cameras on alarm.
struct DECODER_ALARM_LINK {
    int32_t nOutput = 0;
    int32_t nPane = 0; // within that output's layout, from 0
    QString strMac;    // the decoder's MAC text
    int32_t bEnlarge = 0;
    std::vector<std::unique_ptr<DECODER_ALARM_LINK_CAMERA>> cameras;
};
