#pragma once

#include <QString>

#include <atomic>

// One picture of an alarm pop-up record. The capture handle, when it is not
// -1, -2 or 0, is a JPEG capture connection that the slot closes.
class ALARM_PICTURE_SLOT {
public:
    ALARM_PICTURE_SLOT() = default;
    ~ALARM_PICTURE_SLOT();
    ALARM_PICTURE_SLOT(const ALARM_PICTURE_SLOT&) = delete;
    ALARM_PICTURE_SLOT& operator=(const ALARM_PICTURE_SLOT&) = delete;

    QString path;         // empty when there is no picture
    // The capture of the slot has ended (its file is written or failed);
    // a capture may end after the record was handed on.
    std::atomic<bool> final{false};
    int captureHandle = -1;
};
