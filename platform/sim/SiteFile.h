#pragma once

#include <QDateTime>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

// One video server of the simulated site.
struct SimServerConfig {
    QString name;
    QString address;
    int port = 5050;
    QString user = QStringLiteral("admin");
    QString password;
    int channels = 1;
    int alarmInputs = 0;
    QString deviceText;          // as the device answers it (may hold anything)
    int deviceType = 1;          // 1 server, 2 decoder form
    QList<int> thermalChannels;  // channel numbers that measure temperature
    QDateTime time;              // the server's clock when the site starts; invalid = local time
    bool domain = false;         // registered at the site's domain server under its name
    bool audio = true;
    QSize videoSize{352, 288};
    QSize thermalSize{384, 288};
    int frameRate = 12;
    QStringList channelNames;    // empty entries get "CH<n>"
    bool alarmBox = false;       // an alarm box hangs on the serial port
    int alarmBoxAddress = 1;
    QList<int> refusedCommands;  // command-link commands the device refuses
    int personIntervalMs = 4000; // a person enters a thermal view this often
    int walkTimeMs = 6000;       // and takes this long to cross it
    int feverEvery = 9;          // every n-th person has a fever; 0 never
    float threshold = 37.3f;     // body-temperature alarm threshold
    int ptzDelay = 300;          // "delay" of the channels' PTZ text
    QString recordFolder;        // the server's store (recordings, pictures); empty: none
};

// An event the site raises on a schedule.
struct SimScheduleEntry {
    QString server;
    int type = 0;         // camera-SDK event type, or kLinkLoss
    int value = 0;        // event value; for kLinkLoss the seconds the link stays down
    int firstSeconds = 0; // after the site started
    int periodSeconds = 0; // 0: once
    static constexpr int kLinkLoss = -1;
    static constexpr int kLinkRestore = -2; // the end of a link loss
};

struct SimSiteSettings {
    int connectTimeMs = 3000; // an unreachable address is waited for this long
    int linkTimeMs = 300;     // a reachable server answers after this long
    QString ddnsAddress;      // the domain server
    int ddnsPort = 0;
    QList<SimServerConfig> servers;
    QList<SimScheduleEntry> schedule;
};

// Reads the site file (INI):
//   [Site] ConnectTime, LinkTime, FrameRate, DdnsAddress, DdnsPort,
//     StoreFolder (the servers' stores, one folder each named after the
//     server; default: the folder "SimStore" beside the site file)
//   [Server...] one section per server, keys named like the fields above
//     (lists separated by ',', channel names by '|', sizes as 352x288,
//     Time as yyyy-MM-dd hh:mm:ss)
//   [Events] any key = server, type, value, first second, period seconds;
//     the type by number or name (motion, videoloss, input, outputs, state,
//     cover, record, diskfull, diskerror, illegal, start, stop, nodisk,
//     hightemp, lowtemp, fire, tempdiff, picturetemp, regiontemp, linkloss).
// A missing file is an empty site.
class CSiteFile {
public:
    static SimSiteSettings Read(const QString& path);
    // An event type by name or number; 0 when unknown.
    static int EventType(const QString& text);
};
