/*
 * Carries matrix numbers and a protocol file path between a camera and text fields. Check reports
 * the first failing field in the order monitor, net, file.
 */
#include "config/CamMatrixForm.h"

#include "model/TermCamera.h"

CamMatrixForm CamMatrixForm::FromCamera(const CTermCamera& camera)
{
    return {QString::number(camera.m_nMatrixMonitor), QString::number(camera.m_nMatrixNet), camera.m_strProtocolFile};
}

std::optional<FIELD_ERROR> CamMatrixForm::Check() const
{
    if (auto error = DialogField::CheckInt(strMonitor, 0, kMaxNumber, kMonitorEdit))
        return error;
    if (auto error = DialogField::CheckInt(strNet, 0, kMaxNumber, kNetEdit))
        return error;
    return DialogField::CheckLength(strFile, kMaxPath, kFileEdit);
}

void CamMatrixForm::ApplyTo(CTermCamera& camera) const
{
    // Text that does not parse keeps the stored number.
    camera.m_nMatrixMonitor = DialogField::ParseInt(strMonitor).value_or(camera.m_nMatrixMonitor);
    camera.m_nMatrixNet = DialogField::ParseInt(strNet).value_or(camera.m_nMatrixNet);
    camera.m_strProtocolFile = strFile;
}

// Ask before ApplyTo on the same camera, which makes both paths equal.
bool CamMatrixForm::FileChanged(const CTermCamera& camera) const { return strFile != camera.m_strProtocolFile; }
