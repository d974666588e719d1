/*
 * Gathers the starting values that depend on DefaultParam.ini and the interface language into one
 * CTreeDefaults. Current serves them as an immutable shared snapshot, either the one a Pin has put
 * in t_pinned for this thread or a fresh Read. Creating many objects without a live Pin repeats
 * the file read and the text lookups for each Current call.
 */
#include "model/TreeDefaults.h"

#include "common/IniSnapshot.h"
#include "common/Lang.h"
#include "common/ProgramFolder.h"

namespace {

thread_local std::shared_ptr<const CTreeDefaults> t_pinned;

enum Text : unsigned {
    kAlarmInput = 304,    // "报警输入%d"
    kBoxAlarmInput = 305, // "外部报警输入%d"
    kCruise = 383,        // "巡航"
    kHappened = 852,      // "发生了"
    kAlarm = 856,         // "报警"
    kAtTime = 857,        // "在%s时"
};

// The marker #5 goes in as the argument of the time text, so the language text decides where it
// stands.
QString SmsTemplate()
{
    return QStringLiteral("#1:#2#3") + FormatLangString(kAtTime, "#5") + GetLangString(kHappened) +
           QStringLiteral("#4") + GetLangString(kAlarm);
}

} // namespace

CTreeDefaults CTreeDefaults::Read()
{
    CTreeDefaults defaults;
    defaults.camera = CAMERA_DEFAULT_PARAMS::Read(CIniSnapshot(CProgramFolder::File("DefaultParam.ini")));
    defaults.strSmsTemplate = SmsTemplate();
    const QString routeName = GetLangString(kCruise);
    for (int i = 0; i < kRoutes; ++i)
        defaults.strRouteNames[i] = routeName + QString::number(i + 1);
    for (int i = 0; i < kInputs; ++i) {
        defaults.strInputNames[i] = FormatLangString(kAlarmInput, i + 1);
        defaults.strBoxInputNames[i] = FormatLangString(kBoxAlarmInput, i + 1);
    }
    return defaults;
}

std::shared_ptr<const CTreeDefaults> CTreeDefaults::Current()
{
    if (t_pinned)
        return t_pinned;
    return std::make_shared<const CTreeDefaults>(Read());
}

// m_bOwner is fixed before t_pinned is set, so only the outermost Pin reads and only its
// destructor clears the slot. Snapshots already handed out live on through their shared_ptr.
CTreeDefaults::Pin::Pin() : m_bOwner(!t_pinned)
{
    if (m_bOwner)
        t_pinned = std::make_shared<const CTreeDefaults>(Read());
}

CTreeDefaults::Pin::~Pin()
{
    if (m_bOwner)
        t_pinned.reset();
}
