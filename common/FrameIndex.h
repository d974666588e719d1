#pragma once

#include <cstddef>
#include <cstdint>

// The frame index beside each recording (same name, ".idx"): a 1024-byte
// header, then one 16-byte entry per frame. All numbers little-endian.
struct FRAME_INDEX_HEADER {
    char magic[16];       // "PLENVAROSTEAD", NUL-padded
    int32_t version;      // 1
    int32_t codec;
    int32_t frameRate;
    int16_t width;
    int16_t height;
    int32_t audio;
    int32_t reserved1;
    int32_t startTime;    // seconds since 1970
    int32_t endTime;      // time of the last frame written
    int32_t reasons;      // record-reason bits
    char reserved2[972];
};
static_assert(sizeof(FRAME_INDEX_HEADER) == 1024);
static_assert(offsetof(FRAME_INDEX_HEADER, endTime) == 44);

struct FRAME_INDEX_ENTRY {
    int32_t sequence;     // from 1
    int32_t key;          // 1 for a key frame
    int32_t time;         // seconds since 1970
    int32_t offset;       // byte offset of the frame in the recording
};
static_assert(sizeof(FRAME_INDEX_ENTRY) == 16);
