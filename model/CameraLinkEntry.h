#pragma once

#include <cstdint>

class CTermCamera;

// A camera that records when an alarm kind of its owner fires, by
// (server id, channel). The camera pointer is bound by
// CRecGroup::ResolveAlarmLinks and is not stored.
struct CAMERA_LINK_ENTRY {
    int32_t nServerId = 0;
    int32_t nChannel = 0;
    CTermCamera* pCamera = nullptr;
};
