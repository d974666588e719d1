/*
 * Turns one ini section into a complete set of camera presets. A table ties each key to a member
 * and to a rule that accepts or replaces the value read. Read starts from the member initialisers
 * and walks the table once, so a new preset needs a member with its default and a table row.
 */
#include "model/CameraDefaultParams.h"

#include "common/IniSnapshot.h"

#include <algorithm>
#include <array>

namespace {

using Rule = int32_t (*)(int32_t value, int32_t fallback);

int32_t Smoothness(int32_t value, int32_t fallback)
{
    constexpr std::array<int32_t, 6> kAllowed = {0, 5, 10, 20, 50, 100};
    return std::ranges::find(kAllowed, value) != kAllowed.end() ? value : fallback;
}

template <int32_t Low, int32_t High> int32_t InRange(int32_t value, int32_t fallback)
{
    return value >= Low && value <= High ? value : fallback;
}

// Any value but 1 gives 0, so a stored 2 switches the setting off; the fallback plays no part.
int32_t OnlyOne(int32_t value, int32_t) { return value == 1 ? 1 : 0; }
int32_t NonNegative(int32_t value, int32_t) { return std::max(value, 0); }
// Unlike OnlyOne, 2 or -1 counts as on here.
int32_t NonZeroIsOne(int32_t value, int32_t) { return value != 0 ? 1 : 0; }

struct Setting {
    const char* key;
    int32_t CAMERA_DEFAULT_PARAMS::*member;
    Rule rule;
};

constexpr Setting kSettings[] = {
    {"IMAGESMOOTH", &CAMERA_DEFAULT_PARAMS::IMAGESMOOTH, Smoothness},
    {"TRANSMITSMOOTH", &CAMERA_DEFAULT_PARAMS::TRANSMITSMOOTH, Smoothness},
    {"IMAGEQUALITY", &CAMERA_DEFAULT_PARAMS::IMAGEQUALITY, InRange<0, 2>},
    {"VIDEOPAGECHANGE", &CAMERA_DEFAULT_PARAMS::VIDEOPAGECHANGE, InRange<0, 3>},
    {"STREAM", &CAMERA_DEFAULT_PARAMS::STREAM, InRange<0, 2>},
    {"VIDEOMOVEALARM", &CAMERA_DEFAULT_PARAMS::VIDEOMOVEALARM, OnlyOne},
    {"NOBODYALARM", &CAMERA_DEFAULT_PARAMS::NOBODYALARM, InRange<0, 10000>},
    {"TIMEDJPEGCAP", &CAMERA_DEFAULT_PARAMS::TIMEDJPEGCAP, OnlyOne},
    {"TIMEDJPEGCAPTIME", &CAMERA_DEFAULT_PARAMS::TIMEDJPEGCAPTIME, NonNegative},
    {"IMAGESHARP", &CAMERA_DEFAULT_PARAMS::IMAGESHARP, OnlyOne},
    {"STREN", &CAMERA_DEFAULT_PARAMS::STREN, InRange<0, 9>},
    {"SENSORCONTACTVIDEO", &CAMERA_DEFAULT_PARAMS::SENSORCONTACTVIDEO, OnlyOne},
    {"PREVIEW", &CAMERA_DEFAULT_PARAMS::PREVIEW, NonZeroIsOne},
    {"PREVENTIMAGESPLIT", &CAMERA_DEFAULT_PARAMS::PREVENTIMAGESPLIT, OnlyOne},
};

constexpr const char* kSection = "CAMERAPARAMOTHER";

} // namespace

CAMERA_DEFAULT_PARAMS CAMERA_DEFAULT_PARAMS::Read(const CIniSnapshot& ini)
{
    CAMERA_DEFAULT_PARAMS params;
    for (const Setting& setting : kSettings) {
        // Taken before the assignment, while the member still holds its initialiser. It serves
        // twice: as the value for a missing key and as the rule's replacement. A stored
        // IMAGESMOOTH of 15 is not in the allowed list and gives 10.
        const int32_t fallback = params.*setting.member;
        params.*setting.member = setting.rule(ini.GetInt(kSection, setting.key, fallback), fallback);
    }
    return params;
}
