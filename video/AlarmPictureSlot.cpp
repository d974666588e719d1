/*
 * Ties the life of a JPEG capture connection to its slot's.
 */
#include "video/AlarmPictureSlot.h"

#include "platform/ravelink/Ravelink.h"

ALARM_PICTURE_SLOT::~ALARM_PICTURE_SLOT() {
    if (captureHandle != -1 && captureHandle != -2 && captureHandle != 0)
        RAVEL_ClientStopCapture(captureHandle);
}
