/*
 * Moves the software options between the system parameters and a setup page. Load fills the form,
 * Check tests the two typed numbers, and ApplyTo runs Check itself before it writes the options
 * back. The start.ini data is only carried in startIni: ApplyTo does not write it, so the caller
 * has to take it from the form.
 */
#include "config/SoftParamForm.h"

#include "common/Lang.h"
#include "model/SysParam.h"

#include <algorithm>
#include <climits>

SoftParamForm SoftParamForm::Load(const CSysParam& params, const START_INI& startIni) {
    SoftParamForm form;
    form.startIni = startIni;
    form.autoClear = params.AUTOCLEANALARM != 0;
    form.strAutoClearTime = QString::number(params.AUTOCLEANALARMTIME);
    form.alarmPopup = params.ALARMDISP != 0;
    form.displayMode = params.DISPLAYMODE;
    form.autoSaveLink = params.AUTOSAVELINK != 0;
    form.alarmAction = params.ALARMTRIGGERACTION;
    form.serverAction = params.SERVERACTION;
    form.cameraAction = params.CAMERAACTION;
    form.autoLink = params.AUTOLINK != 0;
    form.autoLinkAll = params.AUTOLINKALL != 0;
    form.openAlarmWnd = params.OPENALARMWND != 0;
    form.strAlarmCount = QString::number(params.ACTUALNUM);
    form.zoomSwap = params.PTZZOOMSWAP != 0;
    form.exitWay = params.SOFTEXITWAY;
    // Keeps the value within the choices 0 to 3: a stored 7 loads as 3 and a stored -1 as 0, and
    // ApplyTo then writes the limited value back.
    form.assistScreens = std::clamp(params.ASSISTSCREENS, 0, kAssistChoices - 1);
    return form;
}

std::optional<FIELD_ERROR> SoftParamForm::Check() const {
    int count = 0;
    // The full int range is let through here, so that a negative count reaches the next test and
    // gets its own message.
    if (auto error = DialogField::CheckInt(strAlarmCount, INT_MIN, INT_MAX, kAlarmCountEdit, &count))
        return error;
    if (count < 0)
        return FIELD_ERROR{kAlarmCountEdit, GetLangString(kAlarmCountText)};
    int clearTime = 0;
    // The time must be a number even with auto-clear off, since ApplyTo converts it either way;
    // only its sign depends on the option.
    if (auto error = DialogField::CheckInt(strAutoClearTime, INT_MIN, INT_MAX, kAutoClearEdit, &clearTime))
        return error;
    if (autoClear && clearTime <= 0)
        return FIELD_ERROR{kAutoClearEdit, GetLangString(kClearTimeText)};
    return std::nullopt;
}

std::optional<FIELD_ERROR> SoftParamForm::ApplyTo(CSysParam& params) const {
    if (auto error = Check())
        return error;
    params.AUTOCLEANALARM = autoClear;
    // The optional is dereferenced without a test; this and the alarm count below rely on Check
    // having parsed the same texts.
    params.AUTOCLEANALARMTIME = *DialogField::ParseInt(strAutoClearTime);
    params.ALARMDISP = alarmPopup;
    params.DISPLAYMODE = displayMode;
    params.AUTOSAVELINK = autoSaveLink;
    params.ALARMTRIGGERACTION = alarmAction;
    params.SERVERACTION = serverAction;
    params.CAMERAACTION = cameraAction;
    params.AUTOLINK = autoLink;
    params.AUTOLINKALL = autoLinkAll;
    params.OPENALARMWND = openAlarmWnd;
    params.ACTUALNUM = *DialogField::ParseInt(strAlarmCount);
    params.PTZZOOMSWAP = zoomSwap;
    params.SOFTEXITWAY = exitWay;
    params.ASSISTSCREENS = assistScreens;
    return std::nullopt;
}
