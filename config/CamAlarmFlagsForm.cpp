/*
 * Moves alarm flags between a camera and an editable form for recording, snapshot or mail.
 * FieldsOf picks the camera fields for the use, so FromCamera and ApplyTo need no branch for the
 * flags that the three uses have in common. The order is FromCamera, editing, Check, then ApplyTo.
 */
#include "config/CamAlarmFlagsForm.h"

#include "model/TermCamera.h"
#include "model/TermServer.h"

namespace {
using Flags = int32_t[CTermCamera::kInputs];

struct FlagFields {
    int32_t CTermCamera::*motion;
    Flags CTermCamera::*inputs;
    Flags CTermCamera::*boxInputs;
};

FlagFields FieldsOf(CamAlarmFlagsForm::Use use)
{
    switch (use) {
    case CamAlarmFlagsForm::Use::Record:
        return {&CTermCamera::m_bMotionRecord, &CTermCamera::m_bInputRecord, &CTermCamera::m_bBoxInputRecord};
    case CamAlarmFlagsForm::Use::Snapshot:
        return {&CTermCamera::m_bMotionSnap, &CTermCamera::m_bInputSnap, &CTermCamera::m_bBoxInputSnap};
    case CamAlarmFlagsForm::Use::Mail:
        break;
    }
    // Mail leaves the switch to end here, so a value outside the enum also gets a result.
    return {&CTermCamera::m_bMotionMail, &CTermCamera::m_bInputMail, &CTermCamera::m_bBoxInputMail};
}
} // namespace

int CamAlarmFlagsForm::EnabledInputs(const CTermCamera& camera)
{
    const int count = camera.m_pServer ? camera.m_pServer->m_nAlarmInputs : 0;
    // A camera without a server, or a count of 0 or 20, gives 16; a count of 4 stays 4.
    return count < 1 || count > kInputs ? kInputs : count;
}

CamAlarmFlagsForm CamAlarmFlagsForm::FromCamera(const CTermCamera& camera, Use use)
{
    CamAlarmFlagsForm form;
    form.use = use;
    form.nEnabledInputs = EnabledInputs(camera);
    const FlagFields fields = FieldsOf(use);
    form.bMotion = camera.*fields.motion != 0;
    for (int i = 0; i < form.nEnabledInputs; ++i) {
        form.inputs[i] = (camera.*fields.inputs)[i] != 0;
        form.boxInputs[i] = (camera.*fields.boxInputs)[i] != 0;
    }
    form.bLoss = camera.m_bLossMail != 0;
    form.bCover = camera.m_bCoverMail != 0;
    form.strDelay = QString::number(camera.m_nAlarmRecordSecs);
    return form;
}

std::optional<FIELD_ERROR> CamAlarmFlagsForm::Check() const
{
    if (use != Use::Record)
        return std::nullopt;
    return DialogField::CheckInt(strDelay, kMinDelay, kMaxDelay, kDelayEdit);
}

void CamAlarmFlagsForm::ApplyTo(CTermCamera& camera) const
{
    const FlagFields fields = FieldsOf(use);
    camera.*fields.motion = bMotion;
    // Runs over all 16 and clears those past nEnabledInputs: with 4 enabled, indexes 4 to 15
    // become 0. The count is the form's own, even when the form is applied to another camera.
    for (int i = 0; i < kInputs; ++i) {
        (camera.*fields.inputs)[i] = i < nEnabledInputs && inputs[i];
        (camera.*fields.boxInputs)[i] = i < nEnabledInputs && boxInputs[i];
    }
    // Text that does not parse leaves the stored delay as it is.
    if (use == Use::Record)
        camera.m_nAlarmRecordSecs = DialogField::ParseInt(strDelay).value_or(camera.m_nAlarmRecordSecs);
    if (use == Use::Mail) {
        camera.m_bLossMail = bLoss;
        camera.m_bCoverMail = bCover;
    }
}
