#include "platform/sim/SimRecorderConfig.h"

#include "common/IniSnapshot.h"

// Reads one recorder section, passing the struct's own defaults as fallbacks for the port, user
// and channel numbers; the section name stands in for a missing name.
SimRecorderConfig SimRecorderConfig::Read(const CIniSnapshot& ini, const QString& section) {
    SimRecorderConfig recorder;
    recorder.name = ini.GetString(section, QStringLiteral("Name"), section);
    recorder.address = ini.GetString(section, QStringLiteral("Address"));
    recorder.port = ini.GetInt(section, QStringLiteral("Port"), recorder.port);
    recorder.user = ini.GetString(section, QStringLiteral("User"), recorder.user);
    recorder.password = ini.GetString(section, QStringLiteral("Password"));
    // The bounds matter because CSimRecorder sizes its head list from this count: 0 or a negative
    // number becomes 1, and 100 becomes 64.
    recorder.channels = qBound(1, ini.GetInt(section, QStringLiteral("Channels"), recorder.channels), 64);
    recorder.startChannel = qBound(0, ini.GetInt(section, QStringLiteral("StartChannel"), recorder.startChannel), 255);
    recorder.serial = ini.GetString(section, QStringLiteral("Serial"));
    return recorder;
}
