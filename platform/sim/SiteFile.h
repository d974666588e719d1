#pragma once

#include "platform/sim/SimDecoderConfig.h"
#include "platform/sim/SimRecorderConfig.h"

#include <QDateTime>
#include <QList>
#include <QRect>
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
    QSize videoSize{352, 288};   // main stream
    QSize subSize{176, 144};     // sub stream of a visible channel
    QSize thermalSize{384, 288};
    int frameRate = 12;
    QStringList channelNames;    // empty entries get "CH<n>"
    bool alarmBox = false;       // an alarm box hangs on the serial port
    int alarmBoxAddress = 1;
    int alarmBoxPort = 0;        // the serial port it hangs on: 0 RS485, 1 RS232
    int alarmBoxBaud = 9600;     // and the rate it speaks
    QList<int> refusedCommands;  // command-link commands the device refuses
    int personIntervalMs = 4000; // a person enters a thermal view this often
    int walkTimeMs = 6000;       // and takes this long to cross it
    int feverEvery = 9;          // every n-th person has a fever; 0 never
    float threshold = 37.3f;     // body-temperature alarm threshold
    QRect measureArea;           // where fevers are measured (video pixels); empty: the whole view
    // The thermal sensors' errors and calibration (CSimThermalSensor).
    float sensorBias = 0;        // Celsius
    float sensorDrift = 0;       // Celsius per hour since the site started
    int warmUpSeconds = 0;       // until thermal equilibrium
    float warmUpOffset = 0;      // Celsius at the start, fading out over the warm-up
    int calibrationMs = 3000;    // a reference-thermometer calibration run
    QRect blackbody;             // a blackbody in the thermal views (video pixels); empty: none
    float blackbodyTemperature = 35.5f;
    int ptzDelay = 300;          // "delay" of the channels' PTZ text
    QString recordFolder;        // the server's store (recordings, pictures); empty: none
    int64_t storeBytes = 200 * 1024 * 1024; // the store's limit, deleting its oldest recordings
};

// A URL camera of the site: an MJPEG stream over HTTP on a loopback port.
struct SimUrlCameraConfig {
    QString name;
    int port = 0;        // 0: a free one
    QSize videoSize{352, 288};
    int frameRate = 12;
    bool silent = false; // accepts connections and never answers
    QString url;         // a stream served elsewhere (an RTSP camera): the site serves none for it
};

// An event the site raises on a schedule.
struct SimScheduleEntry {
    QString server;
    int type = 0;         // camera-SDK event type, or kLinkLoss
    int value = 0;        // event value; for kLinkLoss the seconds the link stays down,
                          // for kBoxInputs the alarm-box input bits (bit i = input i + 1)
    int firstSeconds = 0; // after the site started
    int periodSeconds = 0; // 0: once
    int holdSeconds = 1;  // kBoxInputs: how long the inputs stay active
    static constexpr int kLinkLoss = -1;
    static constexpr int kLinkRestore = -2; // the end of a link loss
    static constexpr int kBoxInputs = -3;
    static constexpr int kBoxInputsRelease = -4; // the end of kBoxInputs
};

struct SimSiteSettings {
    int connectTimeMs = 3000; // an unreachable address is waited for this long
    int linkTimeMs = 300;     // a reachable server answers after this long
    QString ddnsAddress;      // the domain server
    int ddnsPort = 0;
    QList<SimServerConfig> servers;
    QList<SimDecoderConfig> decoders;
    QList<SimRecorderConfig> recorders;
    QList<SimUrlCameraConfig> urlCameras;
    QList<SimScheduleEntry> schedule;
    QStringList inputDevices; // names of the USB control keyboards and joysticks
};

// Reads the site file (INI):
//   [Site] ConnectTime, LinkTime, FrameRate, DdnsAddress, DdnsPort,
//     StoreFolder (the servers' stores, one folder each named after the
//     server; default: the folder "SimStore" beside the site file)
//   [Server...] one section per server, keys named like the fields above
//     (lists separated by ',', channel names by '|', sizes as 352x288,
//     MeasureArea and Blackbody as left,top,width,height, Time as
//     yyyy-MM-dd hh:mm:ss; the sensor keys SensorBias, SensorDrift, WarmUp,
//     WarmUpOffset, CalibrationTime, BlackbodyTemperature)
//   [Decoder...] one section per hardware video decoder (SimDecoderConfig)
//   [Recorder...] one section per network video recorder (SimRecorderConfig)
//   [UrlCamera...] one section per URL camera (SimUrlCameraConfig: Name,
//     Port, VideoSize, FrameRate, Silent, Url)
//   [InputDevice...] one section per control keyboard or joystick: Name
//   [Events] any key = server, type, value, first second, period seconds
//     [, hold seconds]; the type by number or name (motion, videoloss,
//     input, outputs, state, cover, record, diskfull, diskerror, illegal,
//     start, stop, nodisk, hightemp, lowtemp, fire, tempdiff, picturetemp,
//     regiontemp, linkloss, boxinput); values may be hex (0x...); boxinput
//     holds the alarm-box inputs of its value active for the hold seconds.
// A missing file is an empty site.
class CSiteFile {
public:
    static SimSiteSettings Read(const QString& path);
    // An event type by name or number; 0 when unknown.
    static int EventType(const QString& text);
};
