/*
 * Checks how CSysParam gets its values: built-in defaults, DefaultParam.ini over them, and the
 * stored file over both, plus the skin's layout flags and reading texts while they are written.
 * The Steps table describes the stored form field by field; StoredForm turns it into bytes without
 * using CSysParam's own writer, so loading and saving are each checked against an independent
 * image. Each test first creates a TempProgramFolder, which acts as the program folder. Any ini or
 * skin file must be written before a CSysParam is constructed, because the constructor already
 * reads them.
 */
#include "model/SysParam.h"

#include "common/IniFile.h"
#include "common/TextCodec.h"
#include "support/TempProgramFolder.h"

#include <QFile>
#include <QVariant>
#include <QtEndian>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

// One stored member: how it is encoded, how to read it from a CSysParam and
// the value a fixture stores for it (different from every default).
struct Field {
    // The kind decides the encoding: Int takes four bytes, Word two, and Text a length byte
    // followed by the encoded characters.
    enum Kind { Int, Word, Text };
    const char* name;
    Kind kind;
    // Returns a QVariant whatever the member's type, so that one loop can compare and write all
    // fields.
    std::function<QVariant(const CSysParam&)> get;
    QVariant stored;
};

// A macro, because the member is needed both as code and as the name printed on failure; it also
// takes array elements such as ALARMSOUND[3].
#define INT_FIELD(member, value) Field{#member, Field::Int, [](const CSysParam& p) { return QVariant(p.member); }, QVariant(value)}
#define WORD_FIELD(member, value) Field{#member, Field::Word, [](const CSysParam& p) { return QVariant(p.member); }, QVariant(value)}
// The literal is read as UTF-8, so the Chinese texts in the table arrive whole and are converted
// to the code page only in Bytes::Text.
#define TEXT_FIELD(member, value) Field{#member, Field::Text, [](const CSysParam& p) { return QVariant(p.member); }, QVariant(QString::fromUtf8(value))}

// The stored form, step by step (steps 2-17; the header is step 1).
const std::vector<std::vector<Field>>& Steps() {
    // The order of steps and of the fields within a step is the file format itself: moving an
    // entry changes the expected bytes. The 16 entries are steps 2 to 17, so index 0 holds step 2.
    // A later addition to the format belongs in a new step at the end, since older files stop at
    // an earlier step.
    static const std::vector<std::vector<Field>> steps = {
        {TEXT_FIELD(ALARMSOUND[0], "s0.wav"), TEXT_FIELD(ALARMSOUND[1], "s1.wav"), TEXT_FIELD(ALARMSOUND[2], "s2.wav"),
         TEXT_FIELD(ALARMSOUND[3], "s3.wav"), TEXT_FIELD(MP4PLAYER, "mp4.exe"), TEXT_FIELD(LOGPATH, "E:\\日志"),
         INT_FIELD(LOGSAVETIME, 30), INT_FIELD(LOGSIZE, 7), TEXT_FIELD(RESERVEDSTR, "reserved"),
         INT_FIELD(BUFFERCOUNT, 33), INT_FIELD(FILEPACKTIME, 45), TEXT_FIELD(RECORDDRIVE, "F:"),
         INT_FIELD(DISKFULL, 1), INT_FIELD(DELETENEWFILE, 1), INT_FIELD(RELAYENABLE, 1),
         TEXT_FIELD(RELAYMULTICASTADDR, "239.1.1.1"), INT_FIELD(RELAYMULTICASTPORT, 6100),
         TEXT_FIELD(RELAYLOCALADDR, "10.0.0.2"), INT_FIELD(RELAYLOCALPORT, 3100), INT_FIELD(RELAYCHANNELUSERS, 5),
         INT_FIELD(RELAYSYSTEMUSERS, 9), INT_FIELD(RELAYBUFFERCOUNT, 12)},
        {TEXT_FIELD(RELAYADMINUSER, "ra"), TEXT_FIELD(RELAYADMINPASS, "rap"), TEXT_FIELD(RELAYSENIORUSER, "rs"),
         TEXT_FIELD(RELAYSENIORPASS, "rsp"), TEXT_FIELD(RELAYOPERUSER, "ro"), TEXT_FIELD(RELAYOPERPASS, "rop")},
        {INT_FIELD(FILESERVERENABLE, 0), INT_FIELD(FILESERVERPORT, 4000), TEXT_FIELD(FILESERVERUSER, "fu"),
         TEXT_FIELD(FILESERVERPASS, "fp")},
        {INT_FIELD(ALARMTRIGGERACTION, 2), INT_FIELD(AUTOSAVELINK, 0), INT_FIELD(SERVERACTION, 1),
         INT_FIELD(CAMERAACTION, 2), INT_FIELD(AUTOCLEANALARM, 1), INT_FIELD(AUTOCLEANALARMTIME, 90),
         INT_FIELD(FILESERVERSPEED, 512), INT_FIELD(FILETYPE, 2), TEXT_FIELD(ASFPLAYER, "asf.exe")},
        {INT_FIELD(ALARMCOMBAUD, 4800), INT_FIELD(ALARMCOMDATABITS, 7), INT_FIELD(ALARMCOMPORT, 3),
         INT_FIELD(ALARMCOMPARITY, 2), INT_FIELD(ALARMCOMSTOPBITS, 2), INT_FIELD(KEYBOARDCOMBAUD, 2400),
         INT_FIELD(KEYBOARDCOMDATABITS, 6), INT_FIELD(KEYBOARDCOMPORT, 4), INT_FIELD(KEYBOARDCOMPARITY, 1),
         INT_FIELD(KEYBOARDCOMSTOPBITS, 3), INT_FIELD(KEYBOARDPROTOCOL, 1), INT_FIELD(LINKAGECOMPORT, 2),
         INT_FIELD(LINKAGEADDRESS, 17), TEXT_FIELD(LINKAGEPROTOCOLFILE, "link.ptz"),
         TEXT_FIELD(RUNPROGRAMPATH, "run.exe")},
        {INT_FIELD(TIMESYNC, 0), INT_FIELD(TIMESYNCHOURS, 8), INT_FIELD(AUTOLINK, 1), INT_FIELD(OPENALARMWND, 1),
         INT_FIELD(ACTUALNUM, 40), INT_FIELD(LOGSAVE, 0), INT_FIELD(TIMESYNCONLINK, 0)},
        {TEXT_FIELD(MAILSERVER, "smtp.example"), WORD_FIELD(MAILPORT, 587), INT_FIELD(MAILAUTH, 0),
         TEXT_FIELD(MAILUSER, "mu"), TEXT_FIELD(MAILPASSWORD, "mp"), TEXT_FIELD(MAILTO, "a@x,b@x"),
         TEXT_FIELD(MAILSUBJECT, "报警"), INT_FIELD(MAILINTERVAL, 10), INT_FIELD(MAILENABLE, 1),
         INT_FIELD(PTZZOOMSWAP, 1)},
        {INT_FIELD(AUTOLINKALL, 0)},
        {TEXT_FIELD(MAILCC, "c@x")},
        {TEXT_FIELD(ALARMSOUND[4], "s4.wav"), TEXT_FIELD(ALARMSOUND[5], "s5.wav"), TEXT_FIELD(ALARMSOUND[6], "s6.wav"),
         TEXT_FIELD(ALARMSOUND[7], "s7.wav"), TEXT_FIELD(ALARMSOUND[8], "s8.wav"), TEXT_FIELD(ALARMSOUND[9], "s9.wav"),
         TEXT_FIELD(ALARMSOUND[10], "s10.wav"), TEXT_FIELD(ALARMSOUND[11], "s11.wav"),
         TEXT_FIELD(ALARMSOUND[12], "s12.wav"), TEXT_FIELD(ALARMSOUND[13], "s13.wav"),
         TEXT_FIELD(ALARMSOUND[14], "s14.wav"), TEXT_FIELD(ALARMSOUND[15], "s15.wav"),
         TEXT_FIELD(ALARMSOUNDALL, "all.wav")},
        {INT_FIELD(AUDIO, 0), INT_FIELD(DISPLAYMODE, 0), INT_FIELD(ASSISTSCREENS, 3)},
        {INT_FIELD(SOFTEXITWAY, 0)},
        {INT_FIELD(ALARMDISP, 0)},
        {INT_FIELD(HEADCOUNT, 1)},
        {INT_FIELD(DOORCOMPORT, 5), INT_FIELD(DOORCOMBAUD, 19200), INT_FIELD(DOORCOMDATABITS, 7),
         INT_FIELD(DOORCOMPARITY, 4), INT_FIELD(DOORCOMSTOPBITS, 2)},
        {INT_FIELD(SCREENING, 1)},
    };
    return steps;
}

// Subtracted from a step number to index Steps(): step 9, which holds AUTOLINKALL, is Steps()[7].
constexpr int kFirstStep = 2;
// The first four bytes of every readable file, stored as 89 DD EE FF.
constexpr uint32_t kMagic = 0xFFEEDD89;
// The version Save writes, whatever version was loaded; it is also the one that stores all steps
// up to 17.
constexpr uint32_t kCurrentVersion = 0x20032501;

// Builds a file image piece by piece; each method returns the object, so calls can be chained.
class Bytes {
public:
    Bytes& Dword(uint32_t v) { return Le(v); }
    Bytes& Word(uint16_t v) { return Le(v); }
    // A code-page string with its one-byte length (every fixture text is short).
    Bytes& Text(const QString& text) {
        // The length counts encoded bytes, not characters, so the text has to be encoded first.
        // "s0.wav" becomes the byte 6 followed by its six characters.
        const QByteArray encoded = TextCodec::Encode(text);
        EXPECT_LT(encoded.size(), 255);
        m_data += char(encoded.size());
        m_data += encoded;
        return *this;
    }
    // Writes a value in the encoding of its kind. Fixture values and defaults both pass through
    // here, so they are laid out alike.
    Bytes& Value(Field::Kind kind, const QVariant& value) {
        switch (kind) {
        case Field::Int: return Dword(uint32_t(value.toInt()));
        case Field::Word: return Word(uint16_t(value.toUInt()));
        case Field::Text: return Text(value.toString());
        }
        return *this;
    }
    // Implicit, so that StoredForm can return its Bytes directly and a chain can stand in an array
    // of QByteArray.
    operator QByteArray() const { return m_data; }

private:
    // The width follows from the argument type, and the bytes are little-endian on any host:
    // 0x20032501 is appended as 01 25 03 20.
    template <typename T> Bytes& Le(T v) {
        const T le = qToLittleEndian(v);
        m_data.append(reinterpret_cast<const char*>(&le), sizeof le);
        return *this;
    }
    QByteArray m_data;
};

// A file of the given version whose steps up to lastStep hold the fixture
// values; with defaults given, the later steps follow with their values.
QByteArray StoredForm(uint32_t version, int lastStep, const CSysParam* defaults = nullptr) {
    Bytes bytes;
    // The header is step 1: the magic, then the version. The version is only written here; how far
    // the fields go is decided by lastStep alone, so the caller must pass a pair that fits.
    bytes.Dword(kMagic).Dword(version);
    for (int step = kFirstStep; step < kFirstStep + int(Steps().size()); ++step) {
        for (const Field& field : Steps()[step - kFirstStep]) {
            // With lastStep 9 and defaults given, AUTOLINKALL in step 9 gets its fixture value and
            // MAILCC in step 10 its default. With lastStep 1 no step qualifies, so every field
            // comes from the defaults.
            if (step <= lastStep)
                bytes.Value(field.kind, field.stored);
            else if (defaults)
                bytes.Value(field.kind, field.get(*defaults));
        }
        // Without defaults the image ends right after lastStep, as a file of that version does.
        // With defaults the loop runs on to step 17.
        if (step >= lastStep && !defaults)
            break;
    }
    return bytes;
}

// DefaultParam.ini values that differ from the built-in ones and from the
// fixture values, so that each test shows where a member came from.
void WriteDistinctIni(const TempProgramFolder& folder) {
    // The values must satisfy the rules checked in DefaultIniValuesPassTheirRules, or they would
    // be replaced on reading: LOGSAVETIME=15, for example, would come back as 10.
    const CIniFile ini(folder.File("DefaultParam.ini"));
    // The spelled-out std::pair sets the element type of the list; the plain braces after it could
    // not be deduced alone.
    for (const auto& [key, value] : {std::pair{"FILEPACKTIME", "60"}, {"FILETYPE", "1"}, {"LOGSAVETIME", "20"},
                                     {"LOGSIZE", "9"}, {"BUFFERCOUNT", "25"}, {"AUDIO", "1"}})
        ini.WriteString("SYSTEMSETTING", key, value);
    for (const auto& [key, value] :
         {std::pair{"ALARMTRIGGERACTION", "1"}, {"AUTOLINKALL", "1"}, {"ALARMDISP", "1"}, {"ACTUALNUM", "77"},
          {"DISPLAYMODE", "1"}, {"SOFTEXITWAY", "1"}, {"AUTOCLEANALARMTIME", "15"}})
        ini.WriteString("SOFTWARESETTING", key, value);
    // Only two of the eight logins are set, which leaves the others at their built-in values.
    ini.WriteString("SERVICELOGINS", "RELAYADMINUSER", "ini-admin");
    ini.WriteString("SERVICELOGINS", "FILESERVERPASS", "ini-file");
}

// Pairs a version with the last step its files contain.
struct VersionCase {
    uint32_t version;
    int lastStep;
};

// The first layout ends with step 8, and each later known version adds one step. The two unknown
// versions show that versions are matched exactly and not by range: 0x07000001 lies between known
// ones and 0x30000101 above them all, yet both are read up to step 8.
const VersionCase kVersions[] = {
    {0x05092901, 8},  {0x09010401, 9},  {0x09032701, 10}, {0x10052001, 11}, {0x11012201, 12}, {0x12060601, 13},
    {0x19102301, 14}, {0x20032101, 15}, {0x20032401, 16}, {0x20032501, 17},
    // Versions the program does not know are read with the first layout.
    {0x07000001, 8},  {0x30000101, 8},
};

} // namespace

TEST(SysParamTest, EveryVersionLoadsAndIsSavedInTheCurrentForm) {
    TempProgramFolder folder;
    WriteDistinctIni(folder);
    // Constructed after the ini is written and never loaded from a file, so it holds what a member
    // missing from the file must get.
    const CSysParam defaults;
    // Makes sure the ini was really read; otherwise the comparisons below would say nothing about
    // ini defaults.
    EXPECT_EQ(defaults.DISPLAYMODE, 1);
    EXPECT_EQ(defaults.RELAYADMINUSER, QString("ini-admin"));

    for (const VersionCase& c : kVersions) {
        SCOPED_TRACE(QString::number(c.version, 16).toStdString());
        folder.Write("sysparam.dat", StoredForm(c.version, c.lastStep));
        CSysParam param;
        param.Load();
        // Loading keeps the file's version, unknown ones included; only Save moves it to the
        // current one.
        EXPECT_EQ(param.m_dwVersion, c.version);
        for (int step = kFirstStep; step < kFirstStep + int(Steps().size()); ++step) {
            for (const Field& field : Steps()[step - kFirstStep]) {
                // For version 0x09010401, which ends at step 9, AUTOLINKALL must be the stored 0
                // although the ini says 1, and MAILCC must be the default.
                const QVariant expected = step <= c.lastStep ? field.stored : field.get(defaults);
                EXPECT_EQ(field.get(param), expected) << field.name << " (step " << step << ")";
            }
        }
        // Saved under another name, which leaves the loaded sysparam.dat alone. If this fails
        // there is nothing to compare, hence the ASSERT.
        ASSERT_TRUE(param.Save(folder.File("saved.dat")));
        EXPECT_EQ(param.m_dwVersion, kCurrentVersion);
        // The saved file is always complete: the loaded steps first, then the defaults for the
        // steps the old version lacked.
        EXPECT_EQ(folder.Read("saved.dat"), StoredForm(kCurrentVersion, c.lastStep, &defaults));
    }
}

TEST(SysParamTest, CurrentVersionIsWrittenByteForByte) {
    TempProgramFolder folder;
    const QByteArray current = StoredForm(kCurrentVersion, 17);
    folder.Write("sysparam.dat", current);
    CSysParam param;
    param.Load();
    // Without a path, Save writes back to sysparam.dat in the program folder.
    ASSERT_TRUE(param.Save());
    EXPECT_EQ(folder.Read("sysparam.dat"), current);
    // A .bad copy would mean that Load took the file for damaged.
    EXPECT_FALSE(folder.Exists("sysparam.dat.bad"));
}

TEST(SysParamTest, BuiltInDefaultsWithoutIni) {
    TempProgramFolder folder;
    const CSysParam param;
    const QString app = folder.Path();
    EXPECT_EQ(param.ALARMSOUND[0], app + "\\alert.wav");
    EXPECT_EQ(param.ALARMSOUND[1], app + "\\alert1.wav");
    // Sounds 1 to 6 have numbered files. Sound 0 and those from 7 on share alert.wav, so both
    // sides of the boundary are checked.
    EXPECT_EQ(param.ALARMSOUND[6], app + "\\alert6.wav");
    EXPECT_EQ(param.ALARMSOUND[7], app + "\\alert.wav");
    EXPECT_EQ(param.ALARMSOUND[15], app + "\\alert.wav");
    EXPECT_EQ(param.ALARMSOUNDALL, app + "\\alert.wav");
    EXPECT_EQ(param.MP4PLAYER, app + "\\Brindleview.exe");
    EXPECT_EQ(param.ASFPLAYER, app + "\\mplayer2.exe");
    EXPECT_EQ(param.LOGPATH, QString("C:\\"));
    EXPECT_EQ(param.RECORDDRIVE, QString("D:"));
    EXPECT_EQ(param.LOGSAVE, 1);
    EXPECT_EQ(param.AUTOSAVELINK, 1);
    EXPECT_EQ(param.ACTUALNUM, 20);
    EXPECT_EQ(param.MAILPORT, 25);
    EXPECT_EQ(param.DOORCOMPORT, 2);
    EXPECT_EQ(param.DOORCOMSTOPBITS, 0);
    // A fresh object carries the first version, not the current one, until Load or Save changes
    // it.
    EXPECT_EQ(param.m_dwVersion, 0x05092901u);
    const QString logins[] = {param.RELAYADMINUSER, param.RELAYADMINPASS, param.RELAYSENIORUSER,
                              param.RELAYSENIORPASS, param.RELAYOPERUSER, param.RELAYOPERPASS,
                              param.FILESERVERUSER, param.FILESERVERPASS};
    // In the order of the logins above; the index printed on failure tells which one differs.
    const char* expected[] = {"613027", "613027", "508197", "508197", "730946", "730946", "613027", "613027"};
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(logins[n], QString(expected[n])) << n;
}

// Values out of range are handled in one of two ways, depending on the key. Some are moved to the
// nearest limit: FILEPACKTIME 0 becomes 1 and 99999 becomes 10000, and BUFFERCOUNT 51 becomes 50.
// Others fall back to the default: LOGSIZE 11 gives 5, not 10, and ACTUALNUM -3 gives 20, not 0.
// Text that is no number, such as "abc" for LOGSIZE, ends at the default too.
TEST(SysParamTest, DefaultIniValuesPassTheirRules) {
    struct Case {
        const char* section;
        const char* key;
        const char* value;
        // A pointer to member lets each row name the setting it checks; only int32_t members fit,
        // so text settings and MAILPORT cannot be listed.
        int32_t CSysParam::*member;
        int expected;
    };
    const Case cases[] = {
        {"SYSTEMSETTING", "FILEPACKTIME", "0", &CSysParam::FILEPACKTIME, 1},
        {"SYSTEMSETTING", "FILEPACKTIME", "99999", &CSysParam::FILEPACKTIME, 10000},
        {"SYSTEMSETTING", "FILEPACKTIME", "500", &CSysParam::FILEPACKTIME, 500},
        {"SYSTEMSETTING", "FILETYPE", "3", &CSysParam::FILETYPE, 0},
        {"SYSTEMSETTING", "FILETYPE", "-1", &CSysParam::FILETYPE, 0},
        {"SYSTEMSETTING", "FILETYPE", "2", &CSysParam::FILETYPE, 2},
        {"SYSTEMSETTING", "DISKFULL", "2", &CSysParam::DISKFULL, 0},
        {"SYSTEMSETTING", "DISKFULL", "1", &CSysParam::DISKFULL, 1},
        {"SYSTEMSETTING", "DELETENEWFILE", "1", &CSysParam::DELETENEWFILE, 1},
        {"SYSTEMSETTING", "LOGSAVETIME", "15", &CSysParam::LOGSAVETIME, 10},
        {"SYSTEMSETTING", "LOGSAVETIME", "0", &CSysParam::LOGSAVETIME, 0},
        {"SYSTEMSETTING", "LOGSAVETIME", "30", &CSysParam::LOGSAVETIME, 30},
        {"SYSTEMSETTING", "LOGSAVE", "5", &CSysParam::LOGSAVE, 1},
        {"SYSTEMSETTING", "LOGSAVE", "0", &CSysParam::LOGSAVE, 0},
        {"SYSTEMSETTING", "LOGSIZE", "11", &CSysParam::LOGSIZE, 5},
        {"SYSTEMSETTING", "LOGSIZE", "0", &CSysParam::LOGSIZE, 5},
        {"SYSTEMSETTING", "LOGSIZE", "abc", &CSysParam::LOGSIZE, 5},
        {"SYSTEMSETTING", "LOGSIZE", "10", &CSysParam::LOGSIZE, 10},
        {"SYSTEMSETTING", "BUFFERCOUNT", "51", &CSysParam::BUFFERCOUNT, 50},
        {"SYSTEMSETTING", "BUFFERCOUNT", "1", &CSysParam::BUFFERCOUNT, 1},
        {"SYSTEMSETTING", "AUDIO", "1", &CSysParam::AUDIO, 1},
        {"SYSTEMSETTING", "AUDIO", "2", &CSysParam::AUDIO, 0},
        {"SOFTWARESETTING", "ALARMTRIGGERACTION", "-1", &CSysParam::ALARMTRIGGERACTION, 0},
        {"SOFTWARESETTING", "ALARMTRIGGERACTION", "2", &CSysParam::ALARMTRIGGERACTION, 2},
        {"SOFTWARESETTING", "SERVERACTION", "3", &CSysParam::SERVERACTION, 0},
        {"SOFTWARESETTING", "CAMERAACTION", "2", &CSysParam::CAMERAACTION, 2},
        {"SOFTWARESETTING", "AUTOCLEANALARM", "1", &CSysParam::AUTOCLEANALARM, 1},
        {"SOFTWARESETTING", "AUTOCLEANALARMTIME", "-5", &CSysParam::AUTOCLEANALARMTIME, 0},
        {"SOFTWARESETTING", "AUTOCLEANALARMTIME", "60", &CSysParam::AUTOCLEANALARMTIME, 60},
        {"SOFTWARESETTING", "AUTOLINK", "1", &CSysParam::AUTOLINK, 1},
        {"SOFTWARESETTING", "AUTOLINKALL", "7", &CSysParam::AUTOLINKALL, 0},
        {"SOFTWARESETTING", "AUTOSAVELINK", "0", &CSysParam::AUTOSAVELINK, 0},
        {"SOFTWARESETTING", "AUTOSAVELINK", "3", &CSysParam::AUTOSAVELINK, 1},
        {"SOFTWARESETTING", "OPENALARMWND", "1", &CSysParam::OPENALARMWND, 1},
        {"SOFTWARESETTING", "ALARMDISP", "4", &CSysParam::ALARMDISP, 1},
        {"SOFTWARESETTING", "ACTUALNUM", "-3", &CSysParam::ACTUALNUM, 20},
        {"SOFTWARESETTING", "ACTUALNUM", "0", &CSysParam::ACTUALNUM, 0},
        {"SOFTWARESETTING", "DISPLAYMODE", "2", &CSysParam::DISPLAYMODE, 0},
        {"SOFTWARESETTING", "DISPLAYMODE", "1", &CSysParam::DISPLAYMODE, 1},
        {"SOFTWARESETTING", "SOFTEXITWAY", "1", &CSysParam::SOFTEXITWAY, 1},
        {"SOFTWARESETTING", "SOFTEXITWAY", "5", &CSysParam::SOFTEXITWAY, 0},
        {"SOFTWARESETTING", "SCREENING", "1", &CSysParam::SCREENING, 1},
        {"SOFTWARESETTING", "SCREENING", "2", &CSysParam::SCREENING, 0},
        {"MAILSETTING", "MAILPLAINLOCAL", "1", &CSysParam::MAILPLAINLOCAL, 1},
        {"MAILSETTING", "MAILPLAINLOCAL", "2", &CSysParam::MAILPLAINLOCAL, 0},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so that the ini holds this one key and no earlier case can
        // influence the result.
        TempProgramFolder folder;
        CIniFile(folder.File("DefaultParam.ini")).WriteString(c.section, c.key, c.value);
        const CSysParam param;
        EXPECT_EQ(param.*c.member, c.expected) << c.key << "=" << c.value;
    }
}

TEST(SysParamTest, ConfiguredServiceLoginsAreDefaults) {
    TempProgramFolder folder;
    WriteDistinctIni(folder);
    CIniFile(folder.File("DefaultParam.ini")).WriteString("SERVICELOGINS", "FILESERVERUSER", "");
    const CSysParam param;
    EXPECT_EQ(param.RELAYADMINUSER, QString("ini-admin"));
    // Each key is looked up by itself: the configured user above does not affect its password,
    // which is missing in the ini and keeps the built-in value.
    EXPECT_EQ(param.RELAYADMINPASS, QString("613027"));
    EXPECT_EQ(param.FILESERVERUSER, QString()); // empty: every client is accepted
    EXPECT_EQ(param.FILESERVERPASS, QString("ini-file"));
}

// The flags are found by searching the text for the numbers, not by splitting it into entries. So
// "125" turns on the 25 layout, and commas or blanks between the numbers make no difference.
TEST(SysParamTest, LayoutFlagsComeFromTheDefaultSkinOnly) {
    struct Case {
        QByteArray moreWindows;
        bool layout25, layout36, layout49, layout64;
    };
    const Case cases[] = {
        {"125", true, false, false, false},
        {"36,49,64", false, true, true, true},
        {"25 36 49", true, true, true, false},
        {"", false, false, false, false},
        // Only the first 100 characters are read.
        {QByteArray(100, 'x') + "64", false, false, false, false},
    };
    for (const Case& c : cases) {
        TempProgramFolder folder;
        folder.Write("Skin/_default/FacePic.ini", QByteArray("[VIDEO_WND]\r\nm_morewnd=") + c.moreWindows + "\r\n");
        // This text contains all four numbers, so reading any skin but _default would turn on
        // every flag and fail the cases.
        folder.Write("Skin/Blue/FacePic.ini", "[VIDEO_WND]\r\nm_morewnd=25364964\r\n");
        // Not read from the file either: a file never holds them.
        folder.Write("sysparam.dat", StoredForm(kCurrentVersion, 17));
        CSysParam param;
        param.Load();
        EXPECT_EQ(bool(param.LAYOUT25), c.layout25) << c.moreWindows.constData();
        EXPECT_EQ(bool(param.LAYOUT36), c.layout36) << c.moreWindows.constData();
        EXPECT_EQ(bool(param.LAYOUT49), c.layout49) << c.moreWindows.constData();
        EXPECT_EQ(bool(param.LAYOUT64), c.layout64) << c.moreWindows.constData();
        // Saving after the flags were set must give the same bytes as before, which shows that
        // they do not get into the file.
        ASSERT_TRUE(param.Save());
        EXPECT_EQ(folder.Read("sysparam.dat"), StoredForm(kCurrentVersion, 17));
    }
    // A new program folder without a Skin folder: the missing file leaves all four flags off.
    TempProgramFolder noSkin;
    const CSysParam param;
    EXPECT_FALSE(param.LAYOUT25 || param.LAYOUT36 || param.LAYOUT49 || param.LAYOUT64);
}

TEST(SysParamTest, MissingFileIsWrittenWithDefaults) {
    TempProgramFolder folder;
    WriteDistinctIni(folder);
    CSysParam param;
    // With no file present, Load itself writes one, in contrast to a damaged file, where nothing
    // is written.
    param.Load();
    const CSysParam defaults;
    // Step 1 is only the header, so every field of the expected file comes from the defaults, ini
    // values included.
    EXPECT_EQ(folder.Read("sysparam.dat"), StoredForm(kCurrentVersion, 1, &defaults));
    // A missing file is no damaged file, so nothing is set aside.
    EXPECT_FALSE(folder.Exists("sysparam.dat.bad"));
    // It holds passwords.
    EXPECT_EQ(QFile(folder.File("sysparam.dat")).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
}

// Defaults are used, but only the operator's save writes them over the
// damaged file's name.
TEST(SysParamTest, UnreadableFileIsKeptAsBadAndDefaultsAreUsedUnsaved) {
    const QByteArray current = StoredForm(kCurrentVersion, 17);
    // In order: an empty file, one that ends inside the magic, a wrong magic, a file lacking only
    // its last byte, and one cut inside a text. The 40 bytes are the header (8), four sounds of 7
    // bytes each (28), the length of MP4PLAYER (1) and three of its seven characters.
    const QByteArray cases[] = {
        QByteArray(),
        QByteArray::fromHex("89ddee"),
        Bytes().Dword(0x12345678).Dword(kCurrentVersion),
        current.left(current.size() - 1),
        current.left(40),
    };
    for (const QByteArray& damaged : cases) {
        TempProgramFolder folder;
        WriteDistinctIni(folder);
        folder.Write("sysparam.dat", damaged);
        CSysParam param;
        param.Load();
        const CSysParam defaults;
        // The file lacking one byte holds a complete LOGSIZE of 7, yet the ini's 9 is expected: a
        // file that fails late must not leave behind what was already read.
        EXPECT_EQ(param.LOGSIZE, defaults.LOGSIZE) << damaged.size();
        EXPECT_EQ(param.LOGPATH.Get(), defaults.LOGPATH.Get()) << damaged.size();
        EXPECT_EQ(param.DISPLAYMODE, 1) << damaged.size();
        // The damaged bytes are kept unchanged under the new name, so they can still be examined
        // or recovered.
        EXPECT_EQ(folder.Read("sysparam.dat.bad"), damaged);
        EXPECT_FALSE(folder.Exists("sysparam.dat")) << damaged.size();
    }
}

// Camera-SDK, mail and disk threads read the text settings while the
// interface thread writes them: every read gives a whole text, one of those
// written or a built-in one (shown under ThreadSanitizer).
TEST(SysParamTest, TextSettingsAreReadWhileTheInterfaceThreadWritesThem) {
    TempProgramFolder folder;
    CSysParam param;
    // Atomic because both threads use it; with a plain bool this test would contain a data race of
    // its own.
    std::atomic<bool> stop = false;
    std::thread reader([&] {
        while (!stop) {
            // Copied into a local QString, so both checks on it look at the same text even if the
            // setting changes meanwhile.
            const QString path = param.LOGPATH;
            const QString sound = param.ALARMSOUND[3];
            EXPECT_TRUE(path == "C:\\" || path.startsWith("E:\\logs")) << path.toStdString();
            EXPECT_TRUE(sound.isEmpty() || sound.endsWith(".wav")) << sound.toStdString();
        }
    });
    for (int i = 0; i < 2000; ++i) {
        param.LOGPATH = QStringLiteral("E:\\logs%1").arg(i);
        param.ALARMSOUND[3] = QStringLiteral("alarm%1.wav").arg(i);
        // Runs at 0, 500, 1000 and 1500, so the built-in texts are written again between the
        // others while the reader is active. This is why the reader accepts "C:\\" besides the
        // written paths.
        if (i % 500 == 0)
            param.SetDefaults();
    }
    // Must come before join, or the reader would loop forever.
    stop = true;
    reader.join();
}

TEST(SysParamTest, FailedSaveIsReported) {
    TempProgramFolder folder;
    CSysParam param;
    // Save does not create the missing parent folder; it returns false, which is how a caller
    // learns that nothing was stored.
    EXPECT_FALSE(param.Save(folder.File("no-such-folder/sysparam.dat")));
}
