#pragma once

#include <cstdint>

// One receiver of SMS alarms; the texts are code-page bytes, NUL-terminated.
struct SMS_PHONE_USER {
    int32_t id;
    char name[24];
    char phone[40];
};
static_assert(sizeof(SMS_PHONE_USER) == 68);
