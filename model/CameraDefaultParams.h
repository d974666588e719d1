#pragma once

#include <cstdint>

class CIniSnapshot;

// The camera settings that DefaultParam.ini [CAMERAPARAMOTHER] presets for
// every new camera (also one read from an archive, before the archive
// overwrites what its version carries). CTermCamera holds them as its own
// members.
struct CAMERA_DEFAULT_PARAMS {
    int32_t IMAGESMOOTH = 10;       // play smoothness: 0, 5, 10, 20, 50 or 100
    int32_t TRANSMITSMOOTH = 10;    // relay smoothness: same values
    int32_t IMAGEQUALITY = 0;       // decode quality 0-2
    int32_t VIDEOMOVEALARM = 0;     // 1: motion detection is the no-person alarm
    int32_t NOBODYALARM = 1000;     // no-person alarm interval, 0-10000 s
    int32_t SENSORCONTACTVIDEO = 0; // input k alarms only the camera of channel k
    int32_t VIDEOPAGECHANGE = 0;    // what hiding the picture does to decoding, 0-3
    int32_t TIMEDJPEGCAP = 0;       // timed snapshots on
    int32_t TIMEDJPEGCAPTIME = 0;   // timed snapshot interval in seconds
    int32_t PREVIEW = 1;            // show the picture when the channel links
    int32_t PREVENTIMAGESPLIT = 0;  // anti image-split decoding
    int32_t IMAGESHARP = 0;         // sharpening on
    int32_t STREN = 0;              // sharpening strength 0-9
    int32_t STREAM = 0;             // stream number 0-2

    // The values of the [CAMERAPARAMOTHER] section; missing keys give the
    // defaults above, out-of-range values are replaced by them.
    static CAMERA_DEFAULT_PARAMS Read(const CIniSnapshot& ini);
};
