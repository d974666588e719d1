/*
 * Turns the keys of an ini file into show or hide calls on the toolbar. Keys holds the pairs, Read
 * looks each one up and Apply passes the results to the window elements in the same order.
 */
#include "app/mainwindow/ButtonVisibility.h"

#include "app/mainwindow/MainWindowElements.h"
#include "app/commands/ToolButtonIds.h"
#include "common/IniSnapshot.h"
#include "common/ProgramFolder.h"

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<CButtonVisibility::ENTRY>& CButtonVisibility::Keys()
{
    using namespace ToolButton;
    // The pairs, not the likeness of names, decide which button a key controls: "Emap" acts on
    // kScreening and "Talk" on kThermalCalibration. A renamed key would no longer find its entry
    // in existing files, and its button would fall back to visible.
    static const std::vector<ENTRY> keys = {
        {"AlarmInfo", kSysLog},       {"Query", kQuery},
        {"LoopView", kCalibration},   {"Emap", kScreening},
        {"TVwall", kDeviceManage},    {"OnView", kLiveView},
        {"Mode1", kMode1},            {"Mode4", kMode4},
        {"Mode6", kMode6},            {"Mode8", kMode8},
        {"Mode9", kMode9},            {"Mode16", kMode16},
        {"ModeFull", kFullScreen},    {"PageLeft", kPageLeft},
        {"PageRight", kPageRight},    {"DisLink", kDisconnect},
        {"Capbmp", kSnapshot},        {"AlarmThreshold", kThreshold},
        {"LocalRecv", kLocalRecord},  {"RemoteRecv", kRemoteRecord},
        {"Audio", kAudio},            {"Talk", kThermalCalibration},
        {"CleanAlarm", kClearAlarm},
    };
    return keys;
}

std::vector<CButtonVisibility::SETTING> CButtonVisibility::Read(const QString& iniPath)
{
    const CIniSnapshot ini(iniPath);
    std::vector<SETTING> settings;
    settings.reserve(Keys().size());
    // A missing key yields the default 1 and thus true, while Mode16=0 yields kMode16 with false.
    for (const ENTRY& entry : Keys())
        settings.push_back({entry.button, ini.GetInt(QStringLiteral("BUTTONVISIBLE"), QLatin1String(entry.key), 1) == 1});
    return settings;
}

void CButtonVisibility::Apply(const CMainWindowElements& elements)
{
    // The file is read anew at each call, so a later call picks up changed settings.
    for (const SETTING& setting : Read(CProgramFolder::File(QStringLiteral("DefaultParam.ini"))))
        elements.ShowButton(setting.button, setting.visible);
}
