/*
 * Edits a copy of a camera's output flags and address code. ApplyTo builds on ApplyOutputsTo,
 * which alone leaves the address as it is.
 */
#include "config/CamLocalLinkForm.h"

#include <algorithm>

int CamLocalLinkForm::FirstOutputCheck(int kind)
{
    // All inputs share one row of checks; the kinds from motion on have their own.
    if (kind < CTermCamera::kInputs)
        return 1297;
    return 1074 + (kind - CTermCamera::kMotionKind) * kOutputs;
}

CamLocalLinkForm CamLocalLinkForm::FromCamera(const CTermCamera& camera)
{
    CamLocalLinkForm form;
    // Copies the rows as one flat run, so both arrays need rows of kOutputs flags.
    std::copy(&camera.m_outputs[0][0], &camera.m_outputs[0][0] + std::size(form.outputs) * kOutputs, &form.outputs[0][0]);
    form.strAddress = QString::number(camera.m_nAddressCode);
    return form;
}

std::optional<FIELD_ERROR> CamLocalLinkForm::Check() const
{
    return DialogField::CheckInt(strAddress, 0, kMaxAddress, kAddressEdit);
}

void CamLocalLinkForm::ApplyTo(CTermCamera& camera) const
{
    ApplyOutputsTo(camera);
    camera.m_nAddressCode = DialogField::ParseInt(strAddress).value_or(camera.m_nAddressCode);
}

void CamLocalLinkForm::ApplyOutputsTo(CTermCamera& camera) const
{
    std::copy(&outputs[0][0], &outputs[0][0] + std::size(outputs) * kOutputs, &camera.m_outputs[0][0]);
}
