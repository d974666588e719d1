/*
 * Builds device tree files byte by byte for the model tests and checks loaded objects field by
 * field. Values come from Defaults or Distinct; WriteServer and WriteCamera turn them into bytes
 * through a TreeFileBuilder, OneCameraFile wraps both into a complete file, and ExpectServer and
 * ExpectCamera compare the objects. Some versions store fewer fields, so CarriedBy gives the
 * values to expect, with defaults where the file held nothing. CameraSteps and ServerDeviceFields
 * decide this for writers and expectations alike, which keeps the two in agreement. The builder
 * numbers classes and objects as it goes, so records must be written in file order.
 */
#include "TreeFixtures.h"

#include "common/TextCodec.h"
#include "model/TermCamera.h"
#include "model/TermServer.h"

#include <QtEndian>
#include <gtest/gtest.h>

namespace TreeFixtures {

// Steps are cumulative: a version with step 18 also has steps 1 to 17, so callers compare with >=
// or <. The default covers 0x12092301, 0x12101115 and the unknown 0x13010101 from kAllVersions,
// which carry all 19.
int CameraSteps(uint32_t version)
{
    switch (version) {
    case 0x05092901: return 16;
    case 0x09020601:
    case 0x10061101: return 17;
    case 0x11011701: return 18;
    default: return 19;
    }
}

// An unknown version falls to 2 fields, although 0x12101115 has 6. A file marked 0x13010101
// therefore holds the full camera record but a shorter server record.
int ServerDeviceFields(uint32_t version)
{
    switch (version) {
    case 0x05092901:
    case 0x09020601: return 0;
    case 0x10061101:
    case 0x11011701: return 1;
    case 0x12092301: return 4;
    case 0x12101115: return 6;
    default: return 2;
    }
}

// --- bytes -----------------------------------------------------------------

TreeFileBuilder& TreeFileBuilder::Int(int32_t value)
{
    char bytes[4];
    // Fixes the byte order whatever the host uses: kMagic, 0xCCBBAA12, goes out as 12 AA BB CC.
    qToLittleEndian(value, bytes);
    m_data.append(bytes, 4);
    return *this;
}

TreeFileBuilder& TreeFileBuilder::Word(uint16_t value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    m_data.append(bytes, 2);
    return *this;
}

TreeFileBuilder& TreeFileBuilder::Byte(uint8_t value)
{
    m_data.append(char(value));
    return *this;
}

TreeFileBuilder& TreeFileBuilder::Raw(const QByteArray& bytes)
{
    m_data.append(bytes);
    return *this;
}

TreeFileBuilder& TreeFileBuilder::Str(const QString& text)
{
    const QByteArray encoded = TextCodec::Encode(text);
    // Lengths 0 to 254 take one byte. 255 already needs the long form, because 0xFF is its marker:
    // 300 encoded bytes give FF 2C 01 and then the text. The length counts encoded bytes, not
    // QString characters, and has to fit 16 bits.
    if (encoded.size() < 255)
        Byte(uint8_t(encoded.size()));
    else
        Byte(0xFF).Word(uint16_t(encoded.size()));
    return Raw(encoded);
}

TreeFileBuilder& TreeFileBuilder::Header(uint32_t version, const QString& rootName, int32_t nextServerId)
{
    return Int(int32_t(kMagic)).Int(int32_t(version)).Str(rootName).Int(nextServerId);
}

TreeFileBuilder& TreeFileBuilder::Count(uint16_t count)
{
    return Word(count);
}

TreeFileBuilder& TreeFileBuilder::Object(const char* className)
{
    const QByteArray name(className);
    if (const auto it = m_classIndex.constFind(name); it != m_classIndex.constEnd()) {
        Word(uint16_t(0x8000 | *it));
    } else {
        // With m_nextIndex at 1, the first class takes index 1 and its object 2. A second object
        // of that class is then written as 0x8001 and takes 3, so the next new class gets 4.
        Word(0xFFFF).Word(0).Word(uint16_t(name.size())).Raw(name);
        m_classIndex.insert(name, m_nextIndex++);
    }
    // Objects use up an index even though no tag written here refers to them. Without this step
    // later classes would get too low an index, and their 0x8000 tags would point at the wrong
    // entry.
    ++m_nextIndex; // the object itself
    return *this;
}

// --- values ----------------------------------------------------------------

namespace {

// Default of the camera's sound and alarm entries: 00:00 to 23:59 with day code 9.
constexpr Entry kWholeDay = {0, 0, 23, 59, 9};
// Default of the arming entries of the alarm box inputs.
constexpr Entry kOff = {0, 0, 0, 0, 10};

// Hands out rising numbers from one position shared by all types, so that a skipped or swapped
// field shows up as a wrong value. The order of the calls fixes the values: a draw added in the
// middle of Distinct moves the later ones.
class Counter {
public:
    explicit Counter(int32_t start) : m_next(start) {}
    int32_t Int() { return m_next++; }
    // The remainder is taken before 1 is added, so from a start of zero or more the result is 1 to
    // 250: 249 gives 250, and 250 gives 1 again. Zero is left out so that a byte left at zero
    // stands out, but values repeat after 250 draws.
    uint8_t Byte() { return uint8_t(1 + m_next++ % 250); }
    uint16_t Word() { return uint16_t(m_next++); }
    QString Text(const char* prefix) { return QString::fromUtf8(prefix) + QString::number(m_next++); }
    // Braces make the five draws run from left to right, which function arguments would not
    // guarantee. The results are not real times: an hour can be as high as 250.
    Entry Schedule() { return {Byte(), Byte(), Byte(), Byte(), Byte()}; }

private:
    int32_t m_next;
};

// Takes a one-dimensional array and deduces its length. Members with two dimensions, such as timer
// and outputs, are filled row by row in a loop of the caller.
template <typename T, size_t N> void Fill(T (&values)[N], Counter& next)
{
    for (T& value : values)
        value = T(next.Int());
}

} // namespace

CameraValues CameraValues::Defaults()
{
    // Fields not set below, such as outputs, links and patrol, keep the zero or empty value of
    // their initialisers in the struct. The values are written out here and not taken from a
    // CTermCamera, so a changed default in that class makes a comparison fail.
    CameraValues v;
    // In the order of CameraValues::head: transport is 3, IMAGESMOOTH and TRANSMITSMOOTH are 10,
    // and the alarm recording time is 30 seconds.
    const int32_t head[7] = {0, 0, 3, 10, 10, 0, 30};
    std::copy(std::begin(head), std::end(head), v.head);
    // A timer row has its day code first, unlike an Entry, which has it last.
    for (auto& entry : v.timer)
        entry[0] = 10;
    const int32_t motion[7] = {0, 1000, 0, 0, 0, 0, 1};
    std::copy(std::begin(motion), std::end(motion), v.motion);
    for (int r = 0; r < 10; ++r) {
        v.routes[r].strName = QStringLiteral("巡航") + QString::number(r + 1);
        const int32_t ints[8] = {1, 1, 0, 10, 0, 0, 0, 0};
        std::copy(std::begin(ints), std::end(ints), v.routes[r].ints);
    }
    for (int k = 0; k < 19; ++k) {
        for (int e = 0; e < 7; ++e)
            v.sound[k][e] = v.alarm[k][e] = kWholeDay;
    }
    v.talkOutput = 4;
    v.monitor = 1;
    v.speed = 1;
    v.lossMail = v.motionMail = v.coverMail = 1;
    const int32_t sms[5] = {0, 1, 1, 1, 1};
    std::copy(std::begin(sms), std::end(sms), v.sms);
    // The four texts share one default. The # marks are plain text to these fixtures, which store
    // and compare them as they stand.
    for (QString& text : v.smsTexts)
        text = QStringLiteral("#1:#2#3在#5时发生了#4报警");
    return v;
}

// One Counter runs through the whole record, so its 32-bit fields differ from each other. Flags
// get such numbers too, so the comparison also fails if a reader turns them into 0 or 1. Two
// records with close seeds share values; to keep them apart, the seeds must differ by more than
// the number of draws.
CameraValues CameraValues::Distinct(int32_t seed)
{
    Counter next(seed);
    CameraValues v;
    v.strName = next.Text("摄像机");
    Fill(v.head, next);
    for (auto& entry : v.timer)
        Fill(entry, next);
    Fill(v.inputRecord, next);
    v.motionRecord = next.Int();
    Fill(v.inputSnap, next);
    v.motionSnap = next.Int();
    v.disabled = next.Int();
    Fill(v.boxSnap, next);
    Fill(v.boxRecord, next);
    Fill(v.boxMail, next);
    Fill(v.motion, next);
    v.strDescription = next.Text("描述");
    for (int r = 0; r < 10; ++r) {
        RouteValues& route = v.routes[r];
        route.strName = next.Text("route");
        Fill(route.ints, next);
        // Routes 0 to 9 get 0, 1, 2, 3, 0, 1, 2, 3, 0 and 1 points, so empty and filled lists are
        // mixed and a misread count shifts what follows.
        for (int p = 0; p < r % 4; ++p)
            route.points.push_back({next.Int(), next.Int(), next.Text("点")});
    }
    for (auto& kind : v.outputs)
        Fill(kind, next);
    v.addressCode = next.Int();
    for (int k = 0; k < 19; ++k) {
        for (int e = 0; e < 7; ++e) {
            v.sound[k][e] = next.Schedule();
            v.alarm[k][e] = next.Schedule();
        }
        // The kinds get 0, 1, 2, 0, ... links; kind 18 gets 18 % 3 = 0, so its list is stored as a
        // bare count. The language leaves the order of the two draws in the call open. That does
        // no harm, because writer and expectation both use the pair kept here, but its numbers
        // must not be hard-coded in a test.
        for (int l = 0; l < k % 3; ++l)
            v.links[k].emplace_back(next.Int(), next.Int());
    }
    v.linkRecord = next.Int();
    v.talkOutput = next.Int();
    v.talkReset = next.Int();
    v.strProtocol = next.Text("ptz");
    v.monitor = next.Int();
    v.net = next.Int();
    v.speed = next.Int();
    v.patrol = {{next.Int(), next.Text("矩阵"), next.Int()}, {next.Int(), next.Text("m"), next.Int()}};
    v.lossMail = next.Int();
    v.motionMail = next.Int();
    Fill(v.inputMail, next);
    v.stream = next.Int();
    v.preventSplit = next.Int();
    v.coverMail = next.Int();
    v.sharp = next.Int();
    v.stren = next.Int();
    Fill(v.sms, next);
    for (QString& text : v.smsTexts)
        text = next.Text("短信");
    v.smsUsers = {next.Int(), next.Int(), next.Int()};
    return v;
}

// Starts from a full copy and puts the default back for the steps the version lacks. The limits
// must mirror those in WriteCamera, so a new step has to be added in both places and in
// CameraSteps. For 0x09020601, with 17 steps, kind 18 and the cover mail flag stay, while sharp,
// stren and the SMS fields go back to their defaults.
CameraValues CameraValues::CarriedBy(uint32_t version) const
{
    const int steps = CameraSteps(version);
    const CameraValues defaults = Defaults();
    CameraValues v = *this;
    // Step 17 holds everything for kind 18, the last of the 19 kinds, plus the cover mail flag.
    // The defaults are not all zero: the schedules go back to kWholeDay and coverMail to 1.
    if (steps < 17) {
        std::copy(std::begin(defaults.sound[18]), std::end(defaults.sound[18]), v.sound[18]);
        std::copy(std::begin(defaults.alarm[18]), std::end(defaults.alarm[18]), v.alarm[18]);
        v.coverMail = defaults.coverMail;
        std::copy(std::begin(defaults.outputs[18]), std::end(defaults.outputs[18]), v.outputs[18]);
        v.links[18] = defaults.links[18];
    }
    if (steps < 18) {
        v.sharp = defaults.sharp;
        v.stren = defaults.stren;
    }
    if (steps < 19) {
        std::copy(std::begin(defaults.sms), std::end(defaults.sms), v.sms);
        std::copy(std::begin(defaults.smsTexts), std::end(defaults.smsTexts), v.smsTexts);
        v.smsUsers = defaults.smsUsers;
    }
    return v;
}

ServerValues ServerValues::Defaults()
{
    ServerValues v;
    // The baud rate. The next two lines set 8 data bits and 1 stop bit; parity and flow control
    // stay 0.
    v.box[4] = 9600;
    v.serial[0] = 8;
    v.serial[1] = 1;
    v.pollSecs = 2;
    v.alarmSecs = 10;
    for (int i = 0; i < 16; ++i) {
        BoxInputValues& input = v.inputs[i];
        // Names count from 1 while the index counts from 0, so input 0 ends in 1. The list
        // inputNames is separate and has a shorter prefix.
        input.strName = QStringLiteral("外部报警输入") + QString::number(i + 1);
        input.hold = 20;
        input.report = 1;
        // Needed because a zeroed entry has day code 0, not the 10 of kOff.
        for (Entry& entry : input.arming)
            entry = kOff;
        v.inputNames[i] = QStringLiteral("报警输入") + QString::number(i + 1);
    }
    v.kind = 1;
    return v;
}

ServerValues ServerValues::Distinct(int32_t seed)
{
    Counter next(seed);
    ServerValues v;
    v.id = next.Int();
    v.strName = next.Text("服务器");
    v.channels = next.Int();
    v.port = next.Word();
    v.strAddress = next.Text("10.0.0.");
    v.domain = next.Int();
    v.strUser = next.Text("user");
    v.strPassword = next.Text("pw");
    Fill(v.box, next);
    for (uint8_t& byte : v.serial)
        byte = next.Byte();
    v.pollSecs = next.Int();
    v.alarmSecs = next.Int();
    for (BoxInputValues& input : v.inputs) {
        // WriteServer puts this name into a 40-byte field, so it has to stay short; two characters
        // and at most 11 digits fit.
        input.strName = next.Text("输入");
        input.hold = next.Int();
        input.report = next.Int();
        for (uint8_t& byte : input.output)
            byte = next.Byte();
        for (uint8_t& byte : input.camera)
            byte = next.Byte();
        for (Entry& entry : input.arming)
            entry = next.Schedule();
        for (uint8_t& byte : input.reserved)
            byte = next.Byte();
    }
    for (QString& name : v.inputNames)
        name = next.Text("探头");
    v.strDeviceText = next.Text("dev");
    v.alarmInputs = next.Int();
    v.strMac = next.Text("00-11-22-33-44-");
    v.dataPort = next.Word();
    v.kind = next.Int();
    v.strUrl = next.Text("rtsp://10.1.1.1/");
    return v;
}

// The limits are the reverse of those in WriteServer. For 0x12092301, with 4 fields, the device
// text, alarm inputs, MAC and data port stay, while kind becomes 1 and the URL empty.
ServerValues ServerValues::CarriedBy(uint32_t version) const
{
    const int fields = ServerDeviceFields(version);
    const ServerValues defaults = Defaults();
    ServerValues v = *this;
    if (fields < 1)
        v.strDeviceText = defaults.strDeviceText;
    if (fields < 2)
        v.alarmInputs = defaults.alarmInputs;
    if (fields < 3)
        v.strMac = defaults.strMac;
    if (fields < 4)
        v.dataPort = defaults.dataPort;
    if (fields < 5)
        v.kind = defaults.kind;
    if (fields < 6)
        v.strUrl = defaults.strUrl;
    return v;
}

// --- records ---------------------------------------------------------------

namespace {

// Writes 4 bytes per element and no count, so the reader has to know the length of the array.
template <typename T, size_t N> void Ints(TreeFileBuilder& file, const T (&values)[N])
{
    for (const T& value : values)
        file.Int(int32_t(value));
}

void WriteEntry(TreeFileBuilder& file, const Entry& entry)
{
    for (uint8_t byte : entry)
        file.Byte(byte);
}

// Sound and alarm entries alternate: sound 0, alarm 0, sound 1 and so on. One kind takes 7 * 2 * 5
// = 70 bytes.
void WriteKindSchedules(TreeFileBuilder& file, const CameraValues& v, int kind)
{
    for (int e = 0; e < 7; ++e) {
        WriteEntry(file, v.sound[kind][e]);
        WriteEntry(file, v.alarm[kind][e]);
    }
}

// The count is 32 bits wide here, unlike the 16 bits that Count writes for object lists. An empty
// list is four zero bytes, and each link adds 8.
void WriteLinks(TreeFileBuilder& file, const CameraValues& v, int kind)
{
    file.Int(int32_t(v.links[kind].size()));
    for (const auto& [serverId, channel] : v.links[kind])
        file.Int(serverId).Int(channel);
}

} // namespace

// Of head, this form keeps the reserved value, channel and transport. It does not depend on the
// version.
void WriteReducedCamera(TreeFileBuilder& file, const CameraValues& v)
{
    file.Str(v.strName).Int(v.head[0]).Int(v.head[1]).Int(v.head[2]);
}

// The numbers on the right are the steps that CameraSteps counts; 1 to 16 are written for every
// version. Nothing in the record marks where a step begins, so one field too many or too few
// shifts everything after it.
void WriteCamera(TreeFileBuilder& file, const CameraValues& v, uint32_t version)
{
    const int steps = CameraSteps(version);
    file.Str(v.strName);                                           // 1
    Ints(file, v.head);
    for (const auto& entry : v.timer)                              // 2
        Ints(file, entry);
    Ints(file, v.inputRecord);                                     // 3
    file.Int(v.motionRecord);
    Ints(file, v.inputSnap);                                       // 4
    file.Int(v.motionSnap).Int(v.disabled);
    // The three arrays are interleaved: snap, record and mail of input 0, then those of input 1.
    // Writing them one after another would give the same 192 bytes with the values in the wrong
    // fields.
    for (int k = 0; k < 16; ++k)                                   // 5
        file.Int(v.boxSnap[k]).Int(v.boxRecord[k]).Int(v.boxMail[k]);
    Ints(file, v.motion);                                          // 6
    file.Str(v.strDescription);                                    // 7
    for (const RouteValues& route : v.routes) {                    // 8
        file.Str(route.strName);
        Ints(file, route.ints);
        file.Int(int32_t(route.points.size()));
        for (const PointValues& point : route.points)
            file.Int(point.nPreset).Int(point.nDwell).Str(point.strName);
    }
    // Stops at kind 17 although the array has 19 rows. Kind 18 follows in step 17, and the same
    // holds for the schedules and links below.
    for (int k = 0; k < 18; ++k)                                   // 9
        Ints(file, v.outputs[k]);
    file.Int(v.addressCode);                                       // 10
    for (int k = 0; k < 18; ++k)                                   // 11
        WriteKindSchedules(file, v, k);
    for (int k = 0; k < 18; ++k)                                   // 12
        WriteLinks(file, v, k);
    file.Int(v.linkRecord).Int(v.talkOutput).Int(v.talkReset).Str(v.strProtocol); // 13
    file.Int(v.monitor).Int(v.net).Int(v.speed);
    file.Int(int32_t(v.patrol.size()));                            // 14
    for (const PatrolValues& item : v.patrol)
        file.Int(item.nCamera).Str(item.strName).Int(item.nInterval);
    file.Int(v.lossMail).Int(v.motionMail);                        // 15
    Ints(file, v.inputMail);
    file.Int(v.stream).Int(v.preventSplit);                        // 16
    // Kind 18 has an order of its own: schedules, cover mail, outputs, links. For kinds 0 to 17
    // the outputs come before the schedules.
    if (steps >= 17) {
        WriteKindSchedules(file, v, 18);
        file.Int(v.coverMail);
        Ints(file, v.outputs[18]);
        WriteLinks(file, v, 18);
    }
    if (steps >= 18)
        file.Int(v.sharp).Int(v.stren);
    if (steps >= 19) {
        Ints(file, v.sms);
        for (const QString& text : v.smsTexts)
            file.Str(text);
        file.Int(int32_t(v.smsUsers.size()));
        for (int32_t user : v.smsUsers)
            file.Int(user);
    }
}

// The alarm input count follows the password directly, where the full record goes on with the
// alarm box settings.
void WriteReducedServer(TreeFileBuilder& file, const ServerValues& v)
{
    file.Int(v.id).Str(v.strName).Int(v.channels).Word(v.port).Str(v.strAddress).Int(v.domain);
    file.Str(v.strUser).Str(v.strPassword).Int(v.alarmInputs);
}

// Ends with the last device field the version carries. The caller goes on with the camera count,
// as OneCameraFile does.
void WriteServer(TreeFileBuilder& file, const ServerValues& v, uint32_t version)
{
    file.Int(v.id).Str(v.strName).Int(v.channels).Word(v.port).Str(v.strAddress).Int(v.domain);
    file.Str(v.strUser).Str(v.strPassword);
    Ints(file, v.box);
    for (uint8_t byte : v.serial)
        file.Byte(byte);
    file.Int(v.pollSecs).Int(v.alarmSecs);
    for (const BoxInputValues& input : v.inputs) {
        // This name goes out at a fixed width without a length prefix, unlike the inputNames
        // below, which use Str.
        file.Raw(TextCodec::EncodeFixed(input.strName, 40));
        file.Int(input.hold).Int(input.report);
        for (uint8_t byte : input.output)
            file.Byte(byte);
        for (uint8_t byte : input.camera)
            file.Byte(byte);
        for (const Entry& entry : input.arming)
            WriteEntry(file, entry);
        file.Raw(QByteArray(reinterpret_cast<const char*>(input.reserved), 12));
    }
    for (const QString& name : v.inputNames)
        file.Str(name);
    const int fields = ServerDeviceFields(version);
    if (fields >= 1)
        file.Str(v.strDeviceText);
    if (fields >= 2)
        file.Int(v.alarmInputs);
    if (fields >= 3)
        file.Str(v.strMac);
    if (fields >= 4)
        file.Word(v.dataPort);
    if (fields >= 5)
        file.Int(v.kind);
    if (fields >= 6)
        file.Str(v.strUrl);
}

// The three classes are new to the builder, so each Object call takes two indices: CTermData 1 and
// 2, CTermServer 3 and 4, CTermCamera 5 and 6. A second camera would be tagged 0x8005, and the
// camera count would have to be 2.
QByteArray OneCameraFile(uint32_t version, const ServerValues& server, const CameraValues& camera)
{
    TreeFileBuilder file;
    file.Header(version, QStringLiteral("root"), 5).Count(1);
    // The group has two lists: the first count leaves one empty, the second announces the server.
    file.Object("CTermData").Str(QStringLiteral("G")).Count(0).Count(1);
    file.Object("CTermServer");
    WriteServer(file, server, version);
    file.Count(1).Object("CTermCamera");
    WriteCamera(file, camera, version);
    return file.Bytes();
}

// --- expectations ----------------------------------------------------------

namespace {

// Puts the members in the order of WriteEntry, so that one EXPECT_EQ compares all five bytes.
Entry Stored(const SCHEDULE_ENTRY& entry)
{
    return {entry.byStartHour, entry.byStartMinute, entry.byEndHour, entry.byEndMinute, entry.byDayCode};
}

// Both arrays share N, so a different length does not compile. The expected value is converted to
// the type of the actual one before comparing. A mismatch does not stop the loop, so each wrong
// element is reported with its index.
template <typename A, typename B, size_t N> void ExpectArray(const A (&actual)[N], const B (&expected)[N], const char* what)
{
    for (size_t i = 0; i < N; ++i)
        EXPECT_EQ(actual[i], A(expected[i])) << what << "[" << i << "]";
}

} // namespace

// Single members are gathered into local arrays whose order must follow the arrays in
// CameraValues. A failed ASSERT leaves just this function; the calling test goes on unless it
// checks for fatal failures.
void ExpectCamera(const CTermCamera& c, const CameraValues& v)
{
    EXPECT_EQ(c.m_strName, v.strName);
    const int32_t head[7] = {c.m_nReserved, c.m_nChannel,     c.m_nTransport,     c.IMAGESMOOTH,
                             c.TRANSMITSMOOTH, c.IMAGEQUALITY, c.m_nAlarmRecordSecs};
    ExpectArray(head, v.head, "head");
    for (int e = 0; e < 7; ++e) {
        const auto& t = c.m_timerRec[e];
        const int32_t timer[5] = {t.nDayCode, t.nStartHour, t.nStartMinute, t.nEndHour, t.nEndMinute};
        ExpectArray(timer, v.timer[e], "timer");
    }
    ExpectArray(c.m_bInputRecord, v.inputRecord, "inputRecord");
    EXPECT_EQ(c.m_bMotionRecord, v.motionRecord);
    ExpectArray(c.m_bInputSnap, v.inputSnap, "inputSnap");
    EXPECT_EQ(c.m_bMotionSnap, v.motionSnap);
    EXPECT_EQ(c.m_bDisabled, v.disabled);
    ExpectArray(c.m_bBoxInputSnap, v.boxSnap, "boxSnap");
    ExpectArray(c.m_bBoxInputRecord, v.boxRecord, "boxRecord");
    ExpectArray(c.m_bBoxInputMail, v.boxMail, "boxMail");
    const int32_t motion[7] = {c.VIDEOMOVEALARM, c.NOBODYALARM,      c.SENSORCONTACTVIDEO, c.VIDEOPAGECHANGE,
                               c.TIMEDJPEGCAP,   c.TIMEDJPEGCAPTIME, c.PREVIEW};
    ExpectArray(motion, v.motion, "motion");
    EXPECT_EQ(c.m_strDescription, v.strDescription);
    for (int r = 0; r < 10; ++r) {
        const PTZ_CRUISE_ROUTE& route = c.m_routes[r];
        EXPECT_EQ(route.strName, v.routes[r].strName);
        const int32_t ints[8] = {route.bShowRouteName, route.bShowPointName, route.nTitleLine, route.nDayCode,
                                 route.nStartHour,     route.nStartMinute,   route.nEndHour,   route.nEndMinute};
        ExpectArray(ints, v.routes[r].ints, "route");
        // Has to be fatal: the loop runs over the points that were read and also indexes the
        // expected ones. With 3 read and 2 expected it would run past the end.
        ASSERT_EQ(route.points.size(), v.routes[r].points.size()) << "route " << r;
        for (size_t p = 0; p < route.points.size(); ++p) {
            EXPECT_EQ(route.points[p].nPreset, v.routes[r].points[p].nPreset);
            EXPECT_EQ(route.points[p].nDwellSecs, v.routes[r].points[p].nDwell);
            EXPECT_EQ(route.points[p].strName, v.routes[r].points[p].strName);
        }
    }
    for (int k = 0; k < 19; ++k) {
        ExpectArray(c.m_outputs[k], v.outputs[k], "outputs");
        for (int e = 0; e < 7; ++e) {
            EXPECT_EQ(Stored(c.m_soundSched[k][e]), v.sound[k][e]) << "sound kind " << k << " entry " << e;
            EXPECT_EQ(Stored(c.m_alarmSched[k][e]), v.alarm[k][e]) << "alarm kind " << k << " entry " << e;
        }
        // Fatal for the same reason the other way round: this loop runs over the expected links
        // and indexes those of the object.
        ASSERT_EQ(c.m_linkRecord[k].size(), v.links[k].size()) << "links of kind " << k;
        for (size_t l = 0; l < v.links[k].size(); ++l) {
            EXPECT_EQ(c.m_linkRecord[k][l].nServerId, v.links[k][l].first);
            EXPECT_EQ(c.m_linkRecord[k][l].nChannel, v.links[k][l].second);
        }
    }
    EXPECT_EQ(c.m_nAddressCode, v.addressCode);
    EXPECT_EQ(c.m_bLinkRecord, v.linkRecord);
    EXPECT_EQ(c.m_nTalkOutput, v.talkOutput);
    EXPECT_EQ(c.m_nTalkOutputReset, v.talkReset);
    EXPECT_EQ(c.m_strProtocolFile, v.strProtocol);
    EXPECT_EQ(c.m_nMatrixMonitor, v.monitor);
    EXPECT_EQ(c.m_nMatrixNet, v.net);
    EXPECT_EQ(c.m_nPtzSpeed, v.speed);
    ASSERT_EQ(c.m_arrMatrixPatrol.size(), v.patrol.size());
    for (size_t i = 0; i < v.patrol.size(); ++i) {
        EXPECT_EQ(c.m_arrMatrixPatrol[i].nCamera, v.patrol[i].nCamera);
        EXPECT_EQ(c.m_arrMatrixPatrol[i].strName, v.patrol[i].strName);
        EXPECT_EQ(c.m_arrMatrixPatrol[i].nIntervalSecs, v.patrol[i].nInterval);
    }
    EXPECT_EQ(c.m_bLossMail, v.lossMail);
    EXPECT_EQ(c.m_bMotionMail, v.motionMail);
    ExpectArray(c.m_bInputMail, v.inputMail, "inputMail");
    EXPECT_EQ(c.STREAM, v.stream);
    EXPECT_EQ(c.PREVENTIMAGESPLIT, v.preventSplit);
    EXPECT_EQ(c.m_bCoverMail, v.coverMail);
    EXPECT_EQ(c.IMAGESHARP, v.sharp);
    EXPECT_EQ(c.STREN, v.stren);
    const int32_t sms[5] = {c.m_bSms, c.m_bLossSms, c.m_bMotionSms, c.m_bCoverSms, c.m_bInputSms};
    ExpectArray(sms, v.sms, "sms");
    // Input comes before cover here, while in the flags above cover comes before input.
    const QString texts[4] = {c.m_strLossSms, c.m_strMotionSms, c.m_strInputSms, c.m_strCoverSms};
    ExpectArray(texts, v.smsTexts, "sms text");
    EXPECT_EQ(c.m_vecSmsUsers, v.smsUsers);
}

// Leaves out the server's cameras; those need ExpectCamera.
void ExpectServer(const CTermServer& s, const ServerValues& v)
{
    EXPECT_EQ(s.m_nId, v.id);
    EXPECT_EQ(s.m_strName, v.strName);
    EXPECT_EQ(s.m_nChannels, v.channels);
    EXPECT_EQ(s.m_wPort, v.port);
    EXPECT_EQ(s.m_strAddress, v.strAddress);
    EXPECT_EQ(s.m_bDomain, v.domain);
    EXPECT_EQ(s.m_strUser, v.strUser);
    EXPECT_EQ(s.m_strPassword, v.strPassword);
    const int32_t box[5] = {s.m_bAlarmBox, s.m_nBoxProtocol, s.m_nBoxPortType, s.m_nBoxAddress, s.m_nBoxBaud};
    ExpectArray(box, v.box, "box");
    const uint8_t serial[4] = {s.m_byBoxDataBits, s.m_byBoxStopBits, s.m_byBoxParity, s.m_byBoxFlowControl};
    ExpectArray(serial, v.serial, "serial");
    EXPECT_EQ(s.m_nBoxPollSecs, v.pollSecs);
    EXPECT_EQ(s.m_nBoxAlarmSecs, v.alarmSecs);
    for (int i = 0; i < 16; ++i) {
        const ALARMBOX_INPUT& input = s.m_boxInputs[i];
        const BoxInputValues& expected = v.inputs[i];
        EXPECT_EQ(input.strName, expected.strName);
        EXPECT_EQ(input.nHoldSecs, expected.hold);
        EXPECT_EQ(input.bReport, expected.report);
        ExpectArray(input.byOutput, expected.output, "box output");
        ExpectArray(input.byCamera, expected.camera, "box camera");
        for (int e = 0; e < 7; ++e)
            EXPECT_EQ(Stored(input.arming[e]), expected.arming[e]) << "input " << i << " entry " << e;
        ExpectArray(input.byReserved, expected.reserved, "box reserved");
    }
    ExpectArray(s.m_strInputName, v.inputNames, "input name");
    EXPECT_EQ(s.m_strDeviceText, v.strDeviceText);
    EXPECT_EQ(s.m_nAlarmInputs, v.alarmInputs);
    EXPECT_EQ(s.m_strMac, v.strMac);
    EXPECT_EQ(s.m_wDataPort, v.dataPort);
    EXPECT_EQ(s.m_nKind, v.kind);
    EXPECT_EQ(s.m_strUrl, v.strUrl);
}

} // namespace TreeFixtures
