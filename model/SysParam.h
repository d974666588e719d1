#pragma once

#include "common/Object.h"
#include "common/SharedText.h"

#include <QString>
#include <cstdint>

// The client's global settings, stored in sysparam.dat through the archive
// with a magic number and a date-like version; every older version has its
// reader. Defaults come from the program and from DefaultParam.ini; a stored
// value always wins over DefaultParam.ini. Members are read directly from
// any thread and written on the interface thread; a text member hands each
// reader a copy taken under its own lock.
class CSysParam : public CObject {
    DECLARE_SERIAL(CSysParam)

public:
    static constexpr uint32_t kMagic = 0xFFEEDD89;
    static constexpr uint32_t kFirstVersion = 0x05092901;
    static constexpr uint32_t kCurrentVersion = 0x20032501;
    static constexpr int kAlarmSoundCount = 16;

    CSysParam();

    // Every member to its built-in value, the layout flags from the default
    // skin, then ReadDefaultIni.
    void SetDefaults();
    void ReadDefaultIni();

    // Loads sysparam.dat of the program folder (or path). A missing or
    // unreadable file gives the defaults. Those of sysparam.dat are written
    // at once, an unreadable sysparam.dat being kept as sysparam.dat.bad
    // first; a file at a given path is left as it is.
    void Load(const QString& path = QString());
    // Atomic save, readable by the owner only (it holds passwords). False
    // when the file could not be written; the old file then stays whole.
    bool Save(const QString& path = QString());

    void Serialize(CArchive& ar) override;

    // The initialisers are the built-in values; SetDefaults adds the paths
    // in the program folder, the layout flags, the service logins and the
    // DefaultParam.ini settings.
    CSharedText ALARMSOUND[kAlarmSoundCount];
    CSharedText ALARMSOUNDALL;
    CSharedText MP4PLAYER;
    CSharedText LOGPATH = QStringLiteral("C:\\");
    int32_t LOGSAVETIME = 10;
    int32_t LOGSIZE = 5;
    CSharedText RESERVEDSTR;
    int32_t BUFFERCOUNT = 50;
    int32_t FILEPACKTIME = 20;
    CSharedText RECORDDRIVE = QStringLiteral("D:");
    int32_t DISKFULL = 0;
    int32_t DELETENEWFILE = 0;
    int32_t RELAYENABLE = 0;
    CSharedText RELAYMULTICASTADDR = QStringLiteral("234.5.6.7");
    int32_t RELAYMULTICASTPORT = 6000;
    CSharedText RELAYLOCALADDR;
    int32_t RELAYLOCALPORT = 3000;
    int32_t RELAYCHANNELUSERS = 50;
    int32_t RELAYSYSTEMUSERS = 100;
    int32_t RELAYBUFFERCOUNT = 50;
    CSharedText RELAYADMINUSER;
    CSharedText RELAYADMINPASS;
    CSharedText RELAYSENIORUSER;
    CSharedText RELAYSENIORPASS;
    CSharedText RELAYOPERUSER;
    CSharedText RELAYOPERPASS;
    int32_t FILESERVERENABLE = 1;
    int32_t FILESERVERPORT = 3000;
    CSharedText FILESERVERUSER;
    CSharedText FILESERVERPASS;
    // Offered layouts, from the default skin; never stored.
    uint8_t LAYOUT25 = 0;
    uint8_t LAYOUT36 = 0;
    uint8_t LAYOUT49 = 0;
    uint8_t LAYOUT64 = 0;
    int32_t ALARMTRIGGERACTION = 0;
    int32_t AUTOSAVELINK = 1;
    int32_t AUTOLINK = 0;
    int32_t AUTOLINKALL = 0;
    int32_t OPENALARMWND = 0;
    int32_t ALARMDISP = 0;
    int32_t ACTUALNUM = 20;
    int32_t SERVERACTION = 0;
    int32_t CAMERAACTION = 0;
    int32_t AUTOCLEANALARM = 0;
    int32_t AUTOCLEANALARMTIME = 0;
    int32_t FILESERVERSPEED = 0;
    int32_t FILETYPE = 0;
    CSharedText ASFPLAYER;
    int32_t ALARMCOMPORT = 5;
    int32_t ALARMCOMBAUD = 9600;
    int32_t ALARMCOMDATABITS = 8;
    int32_t ALARMCOMSTOPBITS = 1;
    int32_t ALARMCOMPARITY = 0;
    int32_t KEYBOARDCOMPORT = 5;
    int32_t KEYBOARDCOMBAUD = 9600;
    int32_t KEYBOARDCOMDATABITS = 8;
    int32_t KEYBOARDCOMSTOPBITS = 1;
    int32_t KEYBOARDCOMPARITY = 0;
    int32_t KEYBOARDPROTOCOL = 0;
    int32_t LINKAGECOMPORT = 0;
    int32_t LINKAGEADDRESS = 0;
    CSharedText LINKAGEPROTOCOLFILE;
    CSharedText RUNPROGRAMPATH;
    int32_t TIMESYNC = 1;
    int32_t TIMESYNCHOURS = 4;
    int32_t TIMESYNCONLINK = 1;
    int32_t PTZZOOMSWAP = 0;
    int32_t DISPLAYMODE = 0;
    int32_t SOFTEXITWAY = 0;
    int32_t ASSISTSCREENS = 0;
    int32_t MAILENABLE = 0;
    CSharedText MAILPASSWORD;
    CSharedText MAILSERVER;
    uint16_t MAILPORT = 25;
    CSharedText MAILUSER;
    int32_t MAILAUTH = 1;
    CSharedText MAILTO;
    CSharedText MAILCC;
    CSharedText MAILSUBJECT;
    int32_t MAILINTERVAL = 30;
    // 1: a mail login may go out without TLS to a server on this machine.
    // From DefaultParam.ini only; never stored.
    int32_t MAILPLAINLOCAL = 0;
    int32_t AUDIO = 0;
    int32_t HEADCOUNT = 0;
    int32_t SCREENING = 0;
    int32_t DOORCOMPORT = 2;
    int32_t DOORCOMBAUD = 9600;
    int32_t DOORCOMDATABITS = 8;
    int32_t DOORCOMSTOPBITS = 0;
    int32_t DOORCOMPARITY = 0;
    // The system log is written (every writer tests it first).
    int32_t LOGSAVE = 1;
    uint32_t m_dwMagic = kMagic;
    // The version last read; a store writes kCurrentVersion.
    uint32_t m_dwVersion = kFirstVersion;

private:
    struct BuiltIn {};
    // Only the built-in values of the initialisers below.
    explicit CSysParam(BuiltIn) {}

    void SetProgramPaths();
    void ReadLayoutFlags();
    void SerializeFields(CArchive& ar, int lastStep);
};

// The one instance, created and loaded by the main window at start-up.
extern CSysParam* g_pSysParam;
