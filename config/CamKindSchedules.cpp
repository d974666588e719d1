/*
 * Edits a copy of a camera's alarm schedules, one kind at a time. FromCamera fills the copy,
 * ShowKind moves rows between it and shown, and ToCamera copies it out. Edits live only in shown
 * until ShowKind or one of the WriteShown methods stores them, so the last shown kind must be
 * written before ToCamera.
 */
#include "config/CamKindSchedules.h"

#include "common/Lang.h"

#include <algorithm>

namespace {
constexpr unsigned kFirstInputText = 555;
constexpr unsigned kMotionText = 571;
constexpr int kVideoKinds = 3;

int ShownInputs(int serverInputs)
{
    return serverInputs < 1 ? CTermCamera::kInputs : std::min(serverInputs, int(CTermCamera::kInputs));
}

void CopySchedules(const CamKindSchedules::Schedule (&from)[CTermCamera::kAlarmKinds],
                   CamKindSchedules::Schedule (&to)[CTermCamera::kAlarmKinds])
{
    for (int kind = 0; kind < CTermCamera::kAlarmKinds; ++kind)
        std::copy(std::begin(from[kind]), std::end(from[kind]), std::begin(to[kind]));
}
} // namespace

int CamKindSchedules::KindCount(int serverInputs) { return ShownInputs(serverInputs) + kVideoKinds; }

int CamKindSchedules::KindOfItem(int item, int serverInputs)
{
    const int inputs = ShownInputs(serverInputs);
    // With 4 inputs, item 3 is kind 3, item 4 is motion and item 6 is video cover; the kinds of
    // inputs the server lacks are skipped.
    return item < inputs ? item : CTermCamera::kMotionKind + (item - inputs);
}

QStringList CamKindSchedules::KindTexts(int serverInputs)
{
    QStringList texts;
    for (int i = 0; i < ShownInputs(serverInputs); ++i)
        texts << GetLangString(kFirstInputText + unsigned(i));
    for (int i = 0; i < kVideoKinds; ++i)
        texts << GetLangString(kMotionText + unsigned(i));
    return texts;
}

CamKindSchedules CamKindSchedules::FromCamera(const Schedule (&camera)[CTermCamera::kAlarmKinds],
                                              const SCHEDULE_RULES& rules)
{
    CamKindSchedules form;
    form.rules = rules;
    CopySchedules(camera, form.schedules);
    return form;
}

bool CamKindSchedules::ShowKind(int kind)
{
    // Must come before nShownKind changes, or the old rows would go into the new kind's schedule.
    const bool corrected = WriteShown();
    nShownKind = kind;
    shown = CamScheduleRows::FromEntries(schedules[kind]);
    return corrected;
}

bool CamKindSchedules::WriteShown()
{
    if (nShownKind < 0)
        return false;
    const bool corrected = shown.Correct(rules);
    shown.ToEntries(schedules[nShownKind], rules);
    return corrected;
}

bool CamKindSchedules::WriteShownToAllKinds()
{
    const bool corrected = shown.Correct(rules);
    // Also overwrites the kinds of inputs that the list does not offer.
    for (auto& schedule : schedules)
        shown.ToEntries(schedule, rules);
    return corrected;
}

void CamKindSchedules::ToCamera(Schedule (&camera)[CTermCamera::kAlarmKinds]) const
{
    CopySchedules(schedules, camera);
}
