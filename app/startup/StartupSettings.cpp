/*
 * Reads single start-up values from separate ini files in the program folder, falling back to a
 * default where a key is missing. Each function opens its file anew and keeps nothing, so they can
 * be called in any order.
 */
#include "app/startup/StartupSettings.h"

#include "common/IniFile.h"
#include "common/ProgramFolder.h"
#include "controls/Skin.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

constexpr int kSkinNameBuffer = 100;
constexpr std::array kViewModes = {1, 4, 6, 8, 9, 16, 25, 36, 49, 64};

CIniFile ShowThingIni() {
    return CIniFile(CProgramFolder::File(QStringLiteral("ShowThing.ini")));
}

} // namespace

namespace StartupSettings {

bool IsClockPlausible(const QDate& today) {
    // The unsigned cast folds both limits into one comparison: 2038 gives 68 and passes, 2039
    // gives 69 and fails, and 1969 gives -1, which wraps to 65535 and fails.
    return static_cast<uint16_t>(today.year() - 1970) <= 68;
}

QString ReadSkinName() {
    const CIniFile ini(CProgramFolder::File(QStringLiteral("playparam.ini")));
    return ini.GetString(QStringLiteral("SKIN"), QStringLiteral("DIRECTORY"), CSkin::kDefaultName, kSkinNameBuffer);
}

bool ReadPhoneAlarmFlag() {
    return ShowThingIni().GetInt(QStringLiteral("PHONE_ALARM"), QStringLiteral("bShow"), 0) != 0;
}

bool ReadTvWallFlag() {
    // Stricter than the phone switch: a stored 2 turns the phone alarm on but leaves the TV wall
    // off.
    return ShowThingIni().GetInt(QStringLiteral("TV_WALL"), QStringLiteral("bShow"), 0) == 1;
}

int ReadViewMode() {
    const CIniFile ini(CProgramFolder::File(QStringLiteral("DefaultParam.ini")));
    const int mode = ini.GetInt(QStringLiteral("VIEWMODE"), QStringLiteral("Mode"), kDefaultViewMode);
    return std::ranges::find(kViewModes, mode) != kViewModes.end() ? mode : kDefaultViewMode;
}

int ReadPatrolScreenState(int screen) {
    constexpr int kBuffer = 10;
    const QString key = screen == 0 ? QStringLiteral("MainScreen") : QStringLiteral("screen%1").arg(screen);
    const QString value = CIniFile(CProgramFolder::File(QStringLiteral("lang.ini")))
                              .GetString(QStringLiteral("LOOPSCREENSTATE"), key, QStringLiteral("1"), kBuffer);
    // atoi reads leading digits only, so "2x" gives 2 and a text without a number gives 0.
    return std::atoi(value.toLatin1().constData());
}

} // namespace StartupSettings
