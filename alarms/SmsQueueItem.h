#pragma once

#include <cstdint>

// One queued SMS: the texts are code-page bytes, NUL-terminated.
struct SMS_QUEUE_ITEM {
    int32_t tries;
    char phone[40];
    char text[256];
};
static_assert(sizeof(SMS_QUEUE_ITEM) == 300);
