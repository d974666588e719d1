#pragma once

// Hand-made device tree files for the tests: a byte writer with the object
// tags of the archive format, and the server and camera records written
// field by field in the order of the stored-form tables, for every version.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

class CTermCamera;
class CTermServer;

namespace TreeFixtures {

inline constexpr uint32_t kMagic = 0xCCBBAA12;
inline constexpr uint32_t kCurrent = 0x12101115;
// Every stored version, and one the readers do not know.
inline constexpr uint32_t kAllVersions[] = {0x05092901, 0x09020601, 0x10061101, 0x11011701,
                                            0x12092301, 0x12101115, 0x13010101};

// Steps 1-19 of the camera record that a version carries.
int CameraSteps(uint32_t version);
// Fields 14-19 of the server record (device text, alarm inputs, MAC, data
// port, kind, URL) that a version carries, as a count from field 14.
int ServerDeviceFields(uint32_t version);

class TreeFileBuilder {
public:
    TreeFileBuilder& Int(int32_t value);
    TreeFileBuilder& Word(uint16_t value);
    TreeFileBuilder& Byte(uint8_t value);
    TreeFileBuilder& Raw(const QByteArray& bytes);
    // Length-prefixed code-page text.
    TreeFileBuilder& Str(const QString& text);
    // Magic, version, root name, next server id.
    TreeFileBuilder& Header(uint32_t version, const QString& rootName = QString(), int32_t nextServerId = 0);
    // WORD count of an object list.
    TreeFileBuilder& Count(uint16_t count);
    // Object record tag: the full class record the first time a class
    // occurs, then 0x8000 | its index (indices over classes and objects).
    TreeFileBuilder& Object(const char* className);

    const QByteArray& Bytes() const { return m_data; }

private:
    QByteArray m_data;
    QHash<QByteArray, uint16_t> m_classIndex;
    uint16_t m_nextIndex = 1;
};

using Entry = std::array<uint8_t, 5>; // start h, start m, end h, end m, day code

struct PointValues {
    int32_t nPreset = 0;
    int32_t nDwell = 0;
    QString strName;
};

struct RouteValues {
    QString strName;
    int32_t ints[8] = {}; // show route, show point, title line, day, start h, start m, end h, end m
    std::vector<PointValues> points;
};

struct PatrolValues {
    int32_t nCamera = 0;
    QString strName;
    int32_t nInterval = 0;
};

struct CameraValues {
    QString strName;
    int32_t head[7] = {}; // reserved, channel, transport, IMAGESMOOTH, TRANSMITSMOOTH, IMAGEQUALITY, alarm secs
    int32_t timer[7][5] = {};
    int32_t inputRecord[16] = {};
    int32_t motionRecord = 0;
    int32_t inputSnap[16] = {};
    int32_t motionSnap = 0;
    int32_t disabled = 0;
    int32_t boxSnap[16] = {}, boxRecord[16] = {}, boxMail[16] = {};
    int32_t motion[7] = {}; // VIDEOMOVEALARM .. PREVIEW
    QString strDescription;
    RouteValues routes[10];
    int32_t outputs[19][8] = {};
    int32_t addressCode = 0;
    Entry sound[19][7] = {};
    Entry alarm[19][7] = {};
    std::vector<std::pair<int32_t, int32_t>> links[19];
    int32_t linkRecord = 0, talkOutput = 0, talkReset = 0;
    QString strProtocol;
    int32_t monitor = 0, net = 0, speed = 0;
    std::vector<PatrolValues> patrol;
    int32_t lossMail = 0, motionMail = 0;
    int32_t inputMail[16] = {};
    int32_t stream = 0, preventSplit = 0;
    int32_t coverMail = 0;
    int32_t sharp = 0, stren = 0;
    int32_t sms[5] = {}; // on, loss, motion, cover, input
    QString smsTexts[4]; // loss, motion, input, cover
    std::vector<int32_t> smsUsers;

    // The constructor values (no DefaultParam.ini).
    static CameraValues Defaults();
    // A value of its own in every field, from seed on.
    static CameraValues Distinct(int32_t seed);
    // What a camera read from a file of that version holds: these values
    // for the steps it carries, the defaults for the others.
    CameraValues CarriedBy(uint32_t version) const;
};

struct BoxInputValues {
    QString strName;
    int32_t hold = 0, report = 0;
    uint8_t output[4] = {}, camera[4] = {};
    Entry arming[7] = {};
    uint8_t reserved[12] = {};
};

struct ServerValues {
    int32_t id = 0;
    QString strName;
    int32_t channels = 0;
    uint16_t port = 0;
    QString strAddress;
    int32_t domain = 0;
    QString strUser, strPassword;
    int32_t box[5] = {}; // on, protocol, port type, address, baud
    uint8_t serial[4] = {}; // data bits, stop bits, parity, flow control
    int32_t pollSecs = 0, alarmSecs = 0;
    BoxInputValues inputs[16];
    QString inputNames[16];
    QString strDeviceText;
    int32_t alarmInputs = 0;
    QString strMac;
    uint16_t dataPort = 0;
    int32_t kind = 0;
    QString strUrl;

    static ServerValues Defaults();
    static ServerValues Distinct(int32_t seed);
    ServerValues CarriedBy(uint32_t version) const;
};

// The records without their object tag; the server record stops before its
// camera list.
void WriteCamera(TreeFileBuilder& file, const CameraValues& values, uint32_t version);
void WriteServer(TreeFileBuilder& file, const ServerValues& values, uint32_t version);
void WriteReducedCamera(TreeFileBuilder& file, const CameraValues& values);
void WriteReducedServer(TreeFileBuilder& file, const ServerValues& values);

// Every stored field of the object equals the values (gtest expectations).
void ExpectCamera(const CTermCamera& camera, const CameraValues& values);
void ExpectServer(const CTermServer& server, const ServerValues& values);

// A file of one group "G" holding one server with one camera.
QByteArray OneCameraFile(uint32_t version, const ServerValues& server, const CameraValues& camera);

} // namespace TreeFixtures
