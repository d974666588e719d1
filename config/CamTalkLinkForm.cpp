/*
 * Moves the talk output and its reset time between a camera and the page, turning a stored output
 * outside 0 to 4 into 4, so 7 is shown as none.
 */
#include "config/CamTalkLinkForm.h"

#include "model/TermCamera.h"

#include <climits>

CamTalkLinkForm CamTalkLinkForm::FromCamera(const CTermCamera& camera)
{
    const int output = camera.m_nTalkOutput >= 0 && camera.m_nTalkOutput <= kNoOutput ? camera.m_nTalkOutput : kNoOutput;
    return {output, QString::number(camera.m_nTalkOutputReset)};
}

std::optional<FIELD_ERROR> CamTalkLinkForm::Check() const
{
    return DialogField::CheckInt(strReset, 0, INT_MAX, kResetEdit);
}

void CamTalkLinkForm::ApplyTo(CTermCamera& camera) const
{
    camera.m_nTalkOutput = nOutput;
    // Text that does not parse leaves the camera's reset time as it was.
    camera.m_nTalkOutputReset = DialogField::ParseInt(strReset).value_or(camera.m_nTalkOutputReset);
}
