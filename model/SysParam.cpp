/*
 * Fills the global settings in layers and moves them to and from a versioned archive. SetDefaults
 * lays down the initialisers, then the program paths, the skin's layout flags and the ini values;
 * the constructor runs it, so an object is usable before Load puts the stored values on top. Load
 * and Save both go through Serialize, where one field list serves both directions, and the order
 * of that list is the file format. The two tables of ini settings drive ReadDefaultIni.
 */
#include "model/SysParam.h"

#include "common/Archive.h"
#include "common/IniFile.h"
#include "common/IniSnapshot.h"
#include "common/ProgramFolder.h"
#include "common/SafeFile.h"

#include <QIODevice>
#include <QtEndian>
#include <algorithm>
#include <iterator>

IMPLEMENT_SERIAL(CSysParam, 0)

CSysParam* g_pSysParam = nullptr;

namespace {

// The versions that added steps 9 to 17 of the stored form, in step order.
constexpr uint32_t kStepVersions[] = {0x09010401, 0x09032701, 0x10052001, 0x11012201, 0x12060601,
                                      0x19102301, 0x20032101, 0x20032401, 0x20032501};
constexpr int kFirstVersionedStep = 9;
constexpr int kLastCommonStep = 8;

// The last step a stored version carries; unknown versions carry steps 2-8.
int LastStepOf(uint32_t version) {
    // The match is exact, not a range: 0x12060601 is at index 4 and gives step 13, while the first
    // version is not in the table and gives 8. A new current version must therefore be added to
    // the table, or a save would stop after step 8.
    const auto found = std::find(std::begin(kStepVersions), std::end(kStepVersions), version);
    if (found == std::end(kStepVersions))
        return kLastCommonStep;
    return kFirstVersionedStep + static_cast<int>(found - std::begin(kStepVersions));
}

template <typename T> void ExchangeOne(CArchive& ar, T& value) {
    if (ar.IsStoring())
        ar << value;
    else
        ar >> value;
}

// The text passes through a local copy and is assigned back only on loading, so storing never
// writes to the setting.
void ExchangeOne(CArchive& ar, CSharedText& text) {
    QString value = text;
    ExchangeOne(ar, value);
    if (ar.IsLoading())
        text = value;
}

// The comma fold runs from left to right, so values pass through the archive in the order they are
// listed.
template <typename... T> void Exchange(CArchive& ar, T&... values) { (ExchangeOne(ar, values), ...); }

// <app>\<name>: the stored form of a file in the program folder.
QString ProgramFile(const QString& name) { return CProgramFolder::Path() + QLatin1Char('\\') + name; }

QString DefaultParamIni() { return CProgramFolder::File(QStringLiteral("DefaultParam.ini")); }

QString DefaultPath(const QString& path) {
    return path.isEmpty() ? CProgramFolder::File(QStringLiteral("sysparam.dat")) : path;
}

// The rules that DefaultParam.ini values pass before they are used.
template <int low, int high> int ClampTo(int value) { return std::clamp(value, low, high); }
// Unlike ClampTo, an outside value goes to the fallback, not to the nearest limit: LOGSIZE 20
// becomes 5, while FILEPACKTIME 20000 becomes 10000.
template <int low, int high, int fallback> int InRangeOr(int value) {
    return value >= low && value <= high ? value : fallback;
}
template <int fallback> int NonNegativeOr(int value) { return value < 0 ? fallback : value; }
// Differs from NonzeroIsOne for values other than 0 and 1: a 2 turns the setting off here and on
// there.
int OneOnlyWhenOne(int value) { return value == 1 ? 1 : 0; }
int NonzeroIsOne(int value) { return value != 0 ? 1 : 0; }
int LogSaveDays(int value) { return value == 0 || value == 10 || value == 20 || value == 30 ? value : 10; }

// One row ties an ini key to the member it fills, so a further integer setting needs a row and no
// new code in ReadDefaultIni.
struct IniSetting {
    const char* section;
    const char* key;
    int32_t CSysParam::*member;
    int defaultValue;
    int (*rule)(int);
};

// ReadDefaultIni assigns every row's member even when the key is absent, so the default here
// replaces the member's initialiser. Keep the two equal. The default passes the rule as well, so
// it must be a value the rule accepts.
const IniSetting kIniSettings[] = {
    {"SYSTEMSETTING", "FILEPACKTIME", &CSysParam::FILEPACKTIME, 20, &ClampTo<1, 10000>},
    {"SYSTEMSETTING", "FILETYPE", &CSysParam::FILETYPE, 0, &InRangeOr<0, 2, 0>},
    {"SYSTEMSETTING", "DISKFULL", &CSysParam::DISKFULL, 0, &OneOnlyWhenOne},
    {"SYSTEMSETTING", "DELETENEWFILE", &CSysParam::DELETENEWFILE, 0, &OneOnlyWhenOne},
    {"SYSTEMSETTING", "LOGSAVETIME", &CSysParam::LOGSAVETIME, 10, &LogSaveDays},
    {"SYSTEMSETTING", "LOGSAVE", &CSysParam::LOGSAVE, 1, &NonzeroIsOne},
    {"SYSTEMSETTING", "LOGSIZE", &CSysParam::LOGSIZE, 5, &InRangeOr<1, 10, 5>},
    {"SYSTEMSETTING", "BUFFERCOUNT", &CSysParam::BUFFERCOUNT, 50, &InRangeOr<1, 50, 50>},
    {"SYSTEMSETTING", "AUDIO", &CSysParam::AUDIO, 0, &OneOnlyWhenOne},
    {"SOFTWARESETTING", "ALARMTRIGGERACTION", &CSysParam::ALARMTRIGGERACTION, 0, &InRangeOr<0, 2, 0>},
    {"SOFTWARESETTING", "SERVERACTION", &CSysParam::SERVERACTION, 0, &InRangeOr<0, 2, 0>},
    {"SOFTWARESETTING", "CAMERAACTION", &CSysParam::CAMERAACTION, 0, &InRangeOr<0, 2, 0>},
    {"SOFTWARESETTING", "AUTOCLEANALARM", &CSysParam::AUTOCLEANALARM, 0, &OneOnlyWhenOne},
    {"SOFTWARESETTING", "AUTOCLEANALARMTIME", &CSysParam::AUTOCLEANALARMTIME, 0, &NonNegativeOr<0>},
    {"SOFTWARESETTING", "AUTOLINK", &CSysParam::AUTOLINK, 0, &OneOnlyWhenOne},
    {"SOFTWARESETTING", "AUTOLINKALL", &CSysParam::AUTOLINKALL, 0, &OneOnlyWhenOne},
    {"SOFTWARESETTING", "AUTOSAVELINK", &CSysParam::AUTOSAVELINK, 1, &NonzeroIsOne},
    {"SOFTWARESETTING", "OPENALARMWND", &CSysParam::OPENALARMWND, 0, &OneOnlyWhenOne},
    {"SOFTWARESETTING", "ALARMDISP", &CSysParam::ALARMDISP, 0, &NonzeroIsOne},
    {"SOFTWARESETTING", "ACTUALNUM", &CSysParam::ACTUALNUM, 20, &NonNegativeOr<20>},
    {"SOFTWARESETTING", "DISPLAYMODE", &CSysParam::DISPLAYMODE, 0, &InRangeOr<0, 1, 0>},
    {"SOFTWARESETTING", "SOFTEXITWAY", &CSysParam::SOFTEXITWAY, 0, &InRangeOr<0, 1, 0>},
    {"SOFTWARESETTING", "SCREENING", &CSysParam::SCREENING, 0, &OneOnlyWhenOne},
    {"MAILSETTING", "MAILPLAINLOCAL", &CSysParam::MAILPLAINLOCAL, 0, &OneOnlyWhenOne},
};

// The default logins of the relay and file services (installation settings).
struct LoginSetting {
    const char* key;
    CSharedText CSysParam::*member;
    const char* defaultValue;
};

// These texts have no rule: what the ini gives is used as it stands.
constexpr const char* kLoginSection = "SERVICELOGINS";
const LoginSetting kLoginSettings[] = {
    {"RELAYADMINUSER", &CSysParam::RELAYADMINUSER, "613027"},
    {"RELAYADMINPASS", &CSysParam::RELAYADMINPASS, "613027"},
    {"RELAYSENIORUSER", &CSysParam::RELAYSENIORUSER, "508197"},
    {"RELAYSENIORPASS", &CSysParam::RELAYSENIORPASS, "508197"},
    {"RELAYOPERUSER", &CSysParam::RELAYOPERUSER, "730946"},
    {"RELAYOPERPASS", &CSysParam::RELAYOPERPASS, "730946"},
    {"FILESERVERUSER", &CSysParam::FILESERVERUSER, "613027"},
    {"FILESERVERPASS", &CSysParam::FILESERVERPASS, "613027"},
};

// The skin value that lists the extra layouts, at most 100 characters.
constexpr int kMoreWindowsBuffer = 101;

} // namespace

CSysParam::CSysParam() { SetDefaults(); }

// The BuiltIn constructor runs the initialisers alone. The default constructor would call
// SetDefaults again and never return. The assignment comes first because it overwrites every
// member, including those the next calls fill.
void CSysParam::SetDefaults() {
    *this = CSysParam(BuiltIn{});
    SetProgramPaths();
    ReadLayoutFlags();
    ReadDefaultIni();
}

void CSysParam::SetProgramPaths() {
    for (CSharedText& sound : ALARMSOUND)
        sound = ProgramFile(QStringLiteral("alert.wav"));
    // Sounds 1 to 6 get files of their own; 0 and 7 to 15 keep the alert.wav set above.
    for (int n = 1; n <= 6; ++n)
        ALARMSOUND[n] = ProgramFile(QStringLiteral("alert%1.wav").arg(n));
    ALARMSOUNDALL = ProgramFile(QStringLiteral("alert.wav"));
    MP4PLAYER = ProgramFile(QStringLiteral("Brindleview.exe"));
    ASFPLAYER = ProgramFile(QStringLiteral("mplayer2.exe"));
}

// The default skin's layout file names the extra layouts it offers; a plain
// substring test, whatever skin is in use.
void CSysParam::ReadLayoutFlags() {
    const QString moreWindows = CIniFile(CProgramFolder::File(QStringLiteral("skin/_Default/facepic.ini")))
                                    .GetString(QStringLiteral("VIDEO_WND"), QStringLiteral("m_morewnd"), QString(),
                                               kMoreWindowsBuffer);
    // A value such as "25,49" turns on LAYOUT25 and LAYOUT49. The flags are not in the archive, so
    // a successful Load leaves them as they were set here.
    LAYOUT25 = moreWindows.contains(QLatin1String("25"));
    LAYOUT36 = moreWindows.contains(QLatin1String("36"));
    LAYOUT49 = moreWindows.contains(QLatin1String("49"));
    LAYOUT64 = moreWindows.contains(QLatin1String("64"));
}

void CSysParam::ReadDefaultIni() {
    const CIniSnapshot ini(DefaultParamIni());
    // Called on its own, this overwrites the members of both tables, including values already
    // loaded from sysparam.dat.
    for (const IniSetting& setting : kIniSettings)
        this->*setting.member = setting.rule(
            ini.GetInt(QLatin1String(setting.section), QLatin1String(setting.key), setting.defaultValue));
    for (const LoginSetting& setting : kLoginSettings)
        this->*setting.member = ini.GetString(QLatin1String(kLoginSection), QLatin1String(setting.key),
                                              QLatin1String(setting.defaultValue));
}

void CSysParam::Load(const QString& path) {
    // Noted before DefaultPath replaces the empty path, because the handling of damage and the
    // saving of defaults depend on it.
    const bool defaultFile = path.isEmpty();
    const SafeFile::LoadResult result = SafeFile::Load(
        DefaultPath(path),
        [this](QIODevice& file) {
            // The magic is checked before any member is touched, so a foreign file is turned away
            // early. The seek goes back to the start because Serialize reads the magic again as
            // its first field.
            uint32_t magic = 0;
            if (file.read(reinterpret_cast<char*>(&magic), sizeof magic) != sizeof magic ||
                qFromLittleEndian(magic) != kMagic || !file.seek(0))
                return false;
            CArchive ar(&file, CArchive::load);
            Serialize(ar);
            return true;
        },
        defaultFile ? SafeFile::OnDamage::KeepAside : SafeFile::OnDamage::LeaveAsIs);
    if (result == SafeFile::LoadResult::Loaded)
        return;
    // A read that broke off midway may already have changed some members, so all of them are set
    // again rather than leaving a mixture.
    SetDefaults();
    // A missing file at a given path is not created.
    if (defaultFile && result == SafeFile::LoadResult::Missing)
        Save();
}

bool CSysParam::Save(const QString& path) {
    return SafeFile::Save(
        DefaultPath(path),
        [this](QIODevice& file) {
            try {
                CArchive ar(&file, CArchive::store);
                Serialize(ar);
                // Flushing inside the try lets an archive exception from the last buffered bytes
                // turn into false, like one from Serialize.
                ar.Flush();
                return true;
            } catch (const CArchiveException&) {
                return false;
            }
        },
        true);
}

void CSysParam::Serialize(CArchive& ar) {
    // Stamped before the header is written, so settings loaded from an older file are saved in the
    // current layout.
    if (ar.IsStoring())
        m_dwVersion = kCurrentVersion;
    // This must come before the fields: on loading it fills m_dwVersion, which the next line turns
    // into the number of steps to read.
    Exchange(ar, m_dwMagic, m_dwVersion);
    SerializeFields(ar, ar.IsStoring() ? LastStepOf(kCurrentVersion) : LastStepOf(m_dwVersion));
}

// Steps 2 to 8 are the first version's layout; each later version appends
// one step.
void CSysParam::SerializeFields(CArchive& ar, int lastStep) {
    // The file holds no field names, so swapping two members or changing a type, such as the
    // 16-bit MAILPORT, would misread every existing file. The grouping into calls has no effect on
    // the bytes; only the order counts.
    Exchange(ar, ALARMSOUND[0], ALARMSOUND[1], ALARMSOUND[2], ALARMSOUND[3], MP4PLAYER, LOGPATH, LOGSAVETIME, LOGSIZE,
             RESERVEDSTR, BUFFERCOUNT, FILEPACKTIME, RECORDDRIVE, DISKFULL, DELETENEWFILE, RELAYENABLE,
             RELAYMULTICASTADDR, RELAYMULTICASTPORT, RELAYLOCALADDR, RELAYLOCALPORT, RELAYCHANNELUSERS,
             RELAYSYSTEMUSERS, RELAYBUFFERCOUNT);
    Exchange(ar, RELAYADMINUSER, RELAYADMINPASS, RELAYSENIORUSER, RELAYSENIORPASS, RELAYOPERUSER, RELAYOPERPASS);
    Exchange(ar, FILESERVERENABLE, FILESERVERPORT, FILESERVERUSER, FILESERVERPASS);
    Exchange(ar, ALARMTRIGGERACTION, AUTOSAVELINK, SERVERACTION, CAMERAACTION, AUTOCLEANALARM, AUTOCLEANALARMTIME,
             FILESERVERSPEED, FILETYPE, ASFPLAYER);
    Exchange(ar, ALARMCOMBAUD, ALARMCOMDATABITS, ALARMCOMPORT, ALARMCOMPARITY, ALARMCOMSTOPBITS);
    Exchange(ar, KEYBOARDCOMBAUD, KEYBOARDCOMDATABITS, KEYBOARDCOMPORT, KEYBOARDCOMPARITY, KEYBOARDCOMSTOPBITS);
    Exchange(ar, KEYBOARDPROTOCOL, LINKAGECOMPORT, LINKAGEADDRESS, LINKAGEPROTOCOLFILE, RUNPROGRAMPATH);
    Exchange(ar, TIMESYNC, TIMESYNCHOURS, AUTOLINK, OPENALARMWND, ACTUALNUM, LOGSAVE, TIMESYNCONLINK);
    Exchange(ar, MAILSERVER, MAILPORT, MAILAUTH, MAILUSER, MAILPASSWORD, MAILTO, MAILSUBJECT, MAILINTERVAL, MAILENABLE,
             PTZZOOMSWAP);
    // An older file ends at one of these checks, and the members after it keep the values they
    // had, which are the defaults in a new object. Version 0x09032701 gives step 10: MAILCC is
    // read, the sounds from 4 on are not.
    if (lastStep < 9)
        return;
    Exchange(ar, AUTOLINKALL);
    if (lastStep < 10)
        return;
    Exchange(ar, MAILCC);
    if (lastStep < 11)
        return;
    // Sounds 0 to 3 belong to the first layout above, so only the other twelve are exchanged here.
    // Raising kAlarmSoundCount would change this step for files already stored.
    for (int n = 4; n < kAlarmSoundCount; ++n)
        Exchange(ar, ALARMSOUND[n]);
    Exchange(ar, ALARMSOUNDALL);
    if (lastStep < 12)
        return;
    Exchange(ar, AUDIO, DISPLAYMODE, ASSISTSCREENS);
    if (lastStep < 13)
        return;
    Exchange(ar, SOFTEXITWAY);
    if (lastStep < 14)
        return;
    Exchange(ar, ALARMDISP);
    if (lastStep < 15)
        return;
    Exchange(ar, HEADCOUNT);
    if (lastStep < 16)
        return;
    Exchange(ar, DOORCOMPORT, DOORCOMBAUD, DOORCOMDATABITS, DOORCOMPARITY, DOORCOMSTOPBITS);
    if (lastStep < 17)
        return;
    // The current version ends here. A new field goes after this one behind a check for step 18,
    // together with a new kCurrentVersion that is also the next entry of kStepVersions.
    Exchange(ar, SCREENING);
}
