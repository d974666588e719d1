#pragma once

#include <QList>
#include <QString>

#include <array>
#include <cstdint>

class CIniSnapshot;

// One hardware video decoder of the simulated site ([Decoder...] sections
// of the site file; keys named like the fields).
struct SimDecoderConfig {
    QString name;
    QString address;
    int port = 3000;
    QString user = QStringLiteral("admin");
    QString password;
    std::array<uint8_t, 6> mac{}; // "Mac" as 00-1A-2B-3C-4D-5E
    QString subnetMask = QStringLiteral("255.255.255.0");
    QString gateway;
    QString dns;
    int channels = 4;             // decoding channels, at most 16
    int outputs = 1;              // video outputs, at most 16
    bool layoutSupport = true;    // answers the output-layout read
    QString deviceText;
    int capacity = 16;            // decoding units of the box
    bool alarmEx = true;          // answers the newer alarm-linkage and OSD records
    int alarmColumns = 4;         // alarm-linkage columns, at most 8
    QList<int> loopChannels;      // channels whose patrol loop is configured
    QString searchText;
    int secondPort = 2000;
    int thirdPort = 3000;

    // The decoder's values of one [Decoder...] section.
    static SimDecoderConfig Read(const CIniSnapshot& ini, const QString& section);
    // "00-1A-2B-3C-4D-5E" or "00:1A:..."; false when the text is no MAC.
    static bool ParseMac(const QString& text, std::array<uint8_t, 6>& mac);
};
