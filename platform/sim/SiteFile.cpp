/*
 * Turns an INI site file into plain settings structures. CSiteFile::Read takes the site-wide
 * values first, because the frame rate and the store folder feed into the sections read
 * afterwards, then sorts the sections by the prefix of their names and finally parses the event
 * list. The helpers never report an error: bad text falls back to a default, is clamped or is left
 * out, and an unusable event is skipped. The structures' own initial values serve as many of the
 * defaults.
 */
#include "platform/sim/SiteFile.h"

#include "common/IniSnapshot.h"
#include "common/PathMapper.h"

#include <QFileInfo>

namespace {

// Parts that are not whole numbers are dropped without notice: "1, x, 3" gives 1 and 3. Callers
// that need a fixed count have to check the size.
QList<int> ReadIntList(const QString& text) {
    QList<int> values;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int value = part.trimmed().toInt(&ok);
        if (ok)
            values.append(value);
    }
    return values;
}

QRect ReadRect(const QString& text) {
    const QList<int> values = ReadIntList(text);
    // A mistyped number has been dropped by ReadIntList, so the count is no longer four and the
    // whole rectangle becomes empty instead of shifting its values.
    if (values.size() != 4 || values[2] <= 0 || values[3] <= 0)
        return QRect();
    return QRect(values[0], values[1], values[2], values[3]);
}

QSize ReadSize(const QString& text, QSize fallback) {
    const QStringList parts = text.split(QLatin1Char('x'), Qt::SkipEmptyParts);
    if (parts.size() != 2)
        return fallback;
    // Text that is not a number converts to 0 and fails the lower limit of 16, so "abcx288" gives
    // the fallback just as "8x8" does. The separator is a lower-case x; "352X288" is not split and
    // falls back too.
    const QSize size(parts[0].trimmed().toInt(), parts[1].trimmed().toInt());
    return size.width() >= 16 && size.height() >= 16 && size.width() <= 4096 && size.height() <= 4096 ? size
                                                                                                        : fallback;
}

// Empty or unreadable text gives the fallback, while a written 0 counts as a value.
float ReadFloat(const CIniSnapshot& ini, const QString& section, const QString& key, float fallback) {
    bool ok = false;
    const float value = ini.GetString(section, key).toFloat(&ok);
    return ok ? value : fallback;
}

SimServerConfig ReadServer(const CIniSnapshot& ini, const QString& section, int defaultFrameRate) {
    SimServerConfig server;
    server.name = ini.GetString(section, QStringLiteral("Name"), section);
    server.address = ini.GetString(section, QStringLiteral("Address"));
    server.port = ini.GetInt(section, QStringLiteral("Port"), server.port);
    server.user = ini.GetString(section, QStringLiteral("User"), server.user);
    server.password = ini.GetString(section, QStringLiteral("Password"));
    // The conversion to 64 bits comes before the multiplication: 4096 MB is 4294967296 bytes,
    // which would overflow an int.
    server.storeBytes = int64_t(qMax(1, ini.GetInt(section, QStringLiteral("StoreMB"), 200))) * 1024 * 1024;
    server.channels = qBound(1, ini.GetInt(section, QStringLiteral("Channels"), 1), 64);
    server.alarmInputs = qBound(0, ini.GetInt(section, QStringLiteral("AlarmInputs"), 0), 64);
    server.deviceText = ini.GetString(section, QStringLiteral("DeviceText"));
    server.deviceType = ini.GetInt(section, QStringLiteral("DeviceType"), server.deviceType);
    for (int channel : ReadIntList(ini.GetString(section, QStringLiteral("ThermalChannels")))) {
        // Needs server.channels, which is why that is read earlier. Numbers count from 0, so with
        // 4 channels the entries 0 to 3 are kept and 4 is dropped.
        if (channel >= 0 && channel < server.channels)
            server.thermalChannels.append(channel);
    }
    // Text in another format gives an invalid QDateTime, which the configuration takes to mean
    // local time.
    server.time = QDateTime::fromString(ini.GetString(section, QStringLiteral("Time")),
                                        QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    server.domain = ini.GetInt(section, QStringLiteral("Domain"), 0) != 0;
    server.audio = ini.GetInt(section, QStringLiteral("Audio"), 1) != 0;
    server.videoSize = ReadSize(ini.GetString(section, QStringLiteral("VideoSize")), server.videoSize);
    server.subSize = ReadSize(ini.GetString(section, QStringLiteral("SubSize")), server.subSize);
    server.thermalSize = ReadSize(ini.GetString(section, QStringLiteral("ThermalSize")), server.thermalSize);
    // The site's own rate arrives here unclamped as the default, so this limit covers both: a site
    // rate of 100 becomes 60.
    server.frameRate = qBound(1, ini.GetInt(section, QStringLiteral("FrameRate"), defaultFrameRate), 60);
    // Empty parts are kept so that names stay lined up with their channels: "Door||Yard" leaves
    // the name of channel 1 empty.
    server.channelNames = ini.GetString(section, QStringLiteral("ChannelNames")).split(QLatin1Char('|'));
    server.alarmBox = ini.GetInt(section, QStringLiteral("AlarmBox"), 0) != 0;
    // Keeps the low byte, so a larger number wraps instead of being clamped: 257 becomes 1.
    server.alarmBoxAddress = ini.GetInt(section, QStringLiteral("AlarmBoxAddress"), 1) & 0xFF;
    server.alarmBoxPort = ini.GetInt(section, QStringLiteral("AlarmBoxPort"), server.alarmBoxPort);
    server.alarmBoxBaud = ini.GetInt(section, QStringLiteral("AlarmBoxBaud"), server.alarmBoxBaud);
    server.refusedCommands = ReadIntList(ini.GetString(section, QStringLiteral("RefuseCommands")));
    // The lower limit of 500 ms here and for the walk time also rules out zero and negative
    // values.
    server.personIntervalMs = qMax(500, ini.GetInt(section, QStringLiteral("PersonInterval"), server.personIntervalMs));
    server.walkTimeMs = qMax(500, ini.GetInt(section, QStringLiteral("WalkTime"), server.walkTimeMs));
    // A negative number becomes 0, which means that no person has a fever.
    server.feverEvery = qMax(0, ini.GetInt(section, QStringLiteral("FeverEvery"), server.feverEvery));
    server.threshold = ReadFloat(ini, section, QStringLiteral("Threshold"), server.threshold);
    server.measureArea = ReadRect(ini.GetString(section, QStringLiteral("MeasureArea")));
    server.sensorBias = ReadFloat(ini, section, QStringLiteral("SensorBias"), server.sensorBias);
    server.sensorDrift = ReadFloat(ini, section, QStringLiteral("SensorDrift"), server.sensorDrift);
    server.warmUpSeconds = qMax(0, ini.GetInt(section, QStringLiteral("WarmUp"), server.warmUpSeconds));
    server.warmUpOffset = ReadFloat(ini, section, QStringLiteral("WarmUpOffset"), server.warmUpOffset);
    server.calibrationMs = qBound(0, ini.GetInt(section, QStringLiteral("CalibrationTime"), server.calibrationMs), 600000);
    server.blackbody = ReadRect(ini.GetString(section, QStringLiteral("Blackbody")));
    server.blackbodyTemperature =
        ReadFloat(ini, section, QStringLiteral("BlackbodyTemperature"), server.blackbodyTemperature);
    server.ptzDelay = ini.GetInt(section, QStringLiteral("PtzDelay"), server.ptzDelay);
    return server;
}

SimUrlCameraConfig ReadUrlCamera(const CIniSnapshot& ini, const QString& section, int defaultFrameRate) {
    SimUrlCameraConfig camera;
    camera.name = ini.GetString(section, QStringLiteral("Name"), section);
    // The upper limit keeps the number within the 16 bits of a TCP port; 0 asks for a free one.
    camera.port = qBound(0, ini.GetInt(section, QStringLiteral("Port"), 0), 65535);
    camera.videoSize = ReadSize(ini.GetString(section, QStringLiteral("VideoSize")), camera.videoSize);
    camera.frameRate = qBound(1, ini.GetInt(section, QStringLiteral("FrameRate"), defaultFrameRate), 60);
    camera.silent = ini.GetInt(section, QStringLiteral("Silent"), 0) != 0;
    camera.url = ini.GetString(section, QStringLiteral("Url"));
    return camera;
}

// Fills the entry from one line and returns whether it is usable. "Gate, motion, 0x3, 10, 60"
// gives server Gate, type 2, value 3, first at 10 s, then every 60 s, with the hold time left at
// its default of 1. The entry may be partly filled when the result is false.
bool ReadScheduleEntry(const QString& text, SimScheduleEntry& entry) {
    // Empty parts are kept, because each part is known by its position.
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() < 4)
        return false;
    entry.server = parts[0].trimmed();
    const QString type = parts[1].trimmed();
    // These two names stand for negative types of the schedule itself. EventType does not know
    // them and returns 0 for negative numbers, so they have to be matched here.
    if (type.compare(QLatin1String("linkloss"), Qt::CaseInsensitive) == 0)
        entry.type = SimScheduleEntry::kLinkLoss;
    else if (type.compare(QLatin1String("boxinput"), Qt::CaseInsensitive) == 0)
        entry.type = SimScheduleEntry::kBoxInputs;
    else
        entry.type = CSiteFile::EventType(type);
    // Base 0 follows the C prefixes: "0x10" is 16, but a leading zero means octal, so "010" is 8.
    // Unreadable text gives 0.
    entry.value = parts[2].trimmed().toInt(nullptr, 0);
    entry.firstSeconds = qMax(0, parts[3].trimmed().toInt());
    entry.periodSeconds = parts.size() > 4 ? qMax(0, parts[4].trimmed().toInt()) : 0;
    entry.holdSeconds = parts.size() > 5 ? qMax(1, parts[5].trimmed().toInt()) : entry.holdSeconds;
    // EventType returns 0 for an unknown type, so such a line is rejected here.
    return !entry.server.isEmpty() && entry.type != 0;
}

} // namespace

// Names are compared first, ignoring case, and then the text is tried as a number. "Motion" gives
// 2 and "24" gives 24; a number needs no entry in the table, but 1 and below give 0.
int CSiteFile::EventType(const QString& text) {
    static const struct {
        const char* name;
        int type;
    } kNames[] = {{"motion", 2},     {"videoloss", 3},    {"input", 4},      {"outputs", 5},
                  {"state", 6},      {"cover", 7},        {"record", 11},    {"diskfull", 23},
                  {"diskerror", 24}, {"illegal", 25},     {"start", 26},     {"stop", 27},
                  {"nodisk", 29},    {"hightemp", 9001},  {"lowtemp", 9002}, {"fire", 9003},
                  {"tempdiff", 9004}, {"picturetemp", 9005}, {"regiontemp", 9006}};
    for (const auto& entry : kNames) {
        if (text.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return entry.type;
    }
    bool ok = false;
    const int type = text.toInt(&ok);
    return ok && type > 1 ? type : 0;
}

SimSiteSettings CSiteFile::Read(const QString& path) {
    SimSiteSettings site;
    // The returned structure still holds its initial times and empty lists.
    if (!QFileInfo::exists(path))
        return site;
    const CIniSnapshot ini(path);
    const QString siteSection = QStringLiteral("Site");
    site.connectTimeMs = qBound(0, ini.GetInt(siteSection, QStringLiteral("ConnectTime"), site.connectTimeMs), 60000);
    site.linkTimeMs = qBound(0, ini.GetInt(siteSection, QStringLiteral("LinkTime"), site.linkTimeMs), 60000);
    site.ddnsAddress = ini.GetString(siteSection, QStringLiteral("DdnsAddress"));
    site.ddnsPort = ini.GetInt(siteSection, QStringLiteral("DdnsPort"), 0);
    // Passed on to the servers and URL cameras as the rate for sections that set none of their
    // own.
    const int frameRate = ini.GetInt(siteSection, QStringLiteral("FrameRate"), 12);
    const QString storeFolder = ini.GetString(siteSection, QStringLiteral("StoreFolder"),
                                              QFileInfo(path).absolutePath() + QStringLiteral("/SimStore"));
    // The prefixes exclude one another, so a section lands in at most one list, and a name that
    // matches none is ignored. Text after the prefix is free: "Server1" and "ServerGate" both
    // count as servers.
    for (const QString& section : ini.Sections()) {
        if (section.startsWith(QLatin1String("Decoder"), Qt::CaseInsensitive))
            site.decoders.append(SimDecoderConfig::Read(ini, section));
        if (section.startsWith(QLatin1String("Recorder"), Qt::CaseInsensitive))
            site.recorders.append(SimRecorderConfig::Read(ini, section));
        if (section.startsWith(QLatin1String("UrlCamera"), Qt::CaseInsensitive))
            site.urlCameras.append(ReadUrlCamera(ini, section, frameRate));
        if (section.startsWith(QLatin1String("InputDevice"), Qt::CaseInsensitive))
            site.inputDevices.append(ini.GetString(section, QStringLiteral("Name"), section));
        if (!section.startsWith(QLatin1String("Server"), Qt::CaseInsensitive))
            continue;
        SimServerConfig server = ReadServer(ini, section, frameRate);
        // Set here because ReadServer does not know the store folder. It uses the name after its
        // default has been applied, so an unnamed server gets a folder based on its section name.
        server.recordFolder = storeFolder + QLatin1Char('/') + CPathMapper::CleanComponent(server.name);
        site.servers.append(server);
    }
    const QString events = QStringLiteral("Events");
    for (const QString& key : ini.Keys(events)) {
        // A fresh entry for each key keeps a hold time or a partly read line from carrying over to
        // the next event.
        SimScheduleEntry entry;
        if (ReadScheduleEntry(ini.GetString(events, key), entry))
            site.schedule.append(entry);
    }
    return site;
}
