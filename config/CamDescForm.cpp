/*
 * Copies a camera's description into an editable form and back; ApplyTo stores the text untested,
 * so Check comes first.
 */
#include "config/CamDescForm.h"

#include "config/FieldBytes.h"
#include "model/TermCamera.h"

CamDescForm CamDescForm::FromCamera(const CTermCamera& camera) { return {camera.m_strDescription}; }

std::optional<FIELD_ERROR> CamDescForm::Check() const
{
    return FieldBytes::CheckBytes(strText, kMaxBytes, kTextEdit);
}

void CamDescForm::ApplyTo(CTermCamera& camera) const { camera.m_strDescription = strText; }
