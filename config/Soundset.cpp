/*
 * Adds an apply-to-all button to the schedule page bound to m_soundSched. Pressing it copies
 * nothing: it checks the page and sets a mark for the owner to read.
 */
#include "config/Soundset.h"

#include "controls/DialogControls.h"

#include <QPushButton>

CSoundset::CSoundset(CTermCamera& camera, QWidget* parent)
    : CKindSchedulePage(kDialog, camera, &CTermCamera::m_soundSched, kRules, 1182, parent)
{
    auto* button = DialogControls::Add<QPushButton>(this, kApplyAllButton, QRect(400, 12, 140, 26),
                                                    QStringLiteral("应用到所有摄像机"));
    // Otherwise Enter in the surrounding dialog could press this button.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, &CSoundset::OnApplyToAllCameras);
}

void CSoundset::OnApplyToAllCameras()
{
    // Schedules that fail the check are not marked for the other cameras.
    if (const std::optional<FIELD_ERROR> error = Check())
        return DialogControls::ShowFieldError(this, *error, m_showMessage);
    m_forAllCameras = true;
    m_showMessage(QStringLiteral("确定后应用到所有摄像机"));
}
