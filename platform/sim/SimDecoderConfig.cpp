/*
 * Turns one section of the site's INI snapshot into a decoder description. Read starts from a
 * default-constructed struct, replaces its fields key by key and clamps the counts, while ParseMac
 * turns the MAC text into six bytes. A missing key takes a fallback, so Read has no failure
 * result.
 */
#include "platform/sim/SimDecoderConfig.h"

#include "common/IniSnapshot.h"

#include <QRegularExpression>

bool SimDecoderConfig::ParseMac(const QString& text, std::array<uint8_t, 6>& mac) {
    const QStringList parts = text.trimmed().split(QRegularExpression(QStringLiteral("[-:]")));
    if (parts.size() != 6)
        return false;
    // The bytes gather in a local array so that a bad text leaves mac as the caller had it.
    std::array<uint8_t, 6> read{};
    for (int i = 0; i < 6; ++i) {
        bool ok = false;
        const uint value = parts[i].toUInt(&ok, 16);
        // Each part must have two characters: "0A" gives 10, while "A" or "0x0A" fails on its
        // length.
        if (!ok || value > 0xFF || parts[i].size() != 2)
            return false;
        read[i] = uint8_t(value);
    }
    mac = read;
    return true;
}

SimDecoderConfig SimDecoderConfig::Read(const CIniSnapshot& ini, const QString& section) {
    SimDecoderConfig decoder;
    const auto text = [&](const char* key, const QString& fallback = QString()) {
        return ini.GetString(section, QLatin1String(key), fallback);
    };
    const auto number = [&](const char* key, int fallback) { return ini.GetInt(section, QLatin1String(key), fallback); };
    decoder.name = text("Name", section);
    decoder.address = text("Address");
    decoder.port = number("Port", decoder.port);
    decoder.user = text("User", decoder.user);
    decoder.password = text("Password");
    // A missing or malformed Mac leaves the field's initial zeros, and reading goes on.
    ParseMac(text("Mac"), decoder.mac);
    decoder.subnetMask = text("SubnetMask", decoder.subnetMask);
    decoder.gateway = text("Gateway");
    decoder.dns = text("Dns");
    decoder.channels = qBound(0, number("Channels", decoder.channels), 16);
    decoder.outputs = qBound(0, number("Outputs", decoder.outputs), 16);
    decoder.layoutSupport = number("LayoutSupport", 1) != 0;
    decoder.deviceText = text("DeviceText");
    decoder.capacity = qMax(0, number("Capacity", decoder.capacity));
    decoder.alarmEx = number("AlarmEx", 1) != 0;
    decoder.alarmColumns = qBound(0, number("AlarmColumns", decoder.alarmColumns), 8);
    // Must follow the clamping of Channels, which is the bound here. With 4 channels "0, 2,x,7"
    // gives 0 and 2; repeated numbers are kept.
    for (const QString& part : text("LoopChannels").split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int channel = part.trimmed().toInt(&ok);
        if (ok && channel >= 0 && channel < decoder.channels)
            decoder.loopChannels.append(channel);
    }
    decoder.searchText = text("SearchText");
    decoder.secondPort = number("SecondPort", decoder.secondPort);
    decoder.thirdPort = number("ThirdPort", decoder.thirdPort);
    return decoder;
}
