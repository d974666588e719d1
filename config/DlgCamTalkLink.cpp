/*
 * Copies the talk linkage settings from a camera into a form, shows them as five radio buttons and
 * a reset time, and copies them back on request. Check reads the controls into the form, while
 * Commit writes just the form, so Check has to run first for edits to reach the camera.
 */
#include "config/DlgCamTalkLink.h"

#include "controls/DialogControls.h"

#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

CDlgCamTalkLink::CDlgCamTalkLink(CTermCamera& camera, QWidget* parent)
    : CCamSetupPage(kDialog, camera, parent), m_form(CamTalkLinkForm::FromCamera(camera))
{
    using DialogControls::Add;
    auto* group = Add<QGroupBox>(this, -1, QRect(8, 8, 540, 60), QStringLiteral("联动报警输出:"));
    const QStringList texts = {QStringLiteral("报警输出1"), QStringLiteral("报警输出2"), QStringLiteral("报警输出3"),
                               QStringLiteral("报警输出4"), QStringLiteral("取消联动")};
    for (int i = 0; i < int(m_outputs.size()); ++i)
        m_outputs[i] = Add<QRadioButton>(group, CamTalkLinkForm::kOutputRadios[i], QRect(12 + i * 104, 26, 100, 22), texts[i]);
    // The value indexes the array directly, so the form has to hold 0 to 4; 4 is the button that
    // cancels the linkage.
    m_outputs[m_form.nOutput]->setChecked(true);
    Add<QLabel>(this, -1, QRect(16, 82, 70, 22), QStringLiteral("定时复位:"));
    m_reset = Add<QLineEdit>(this, CamTalkLinkForm::kResetEdit, QRect(90, 82, 80, 22), m_form.strReset);
    m_reset->setValidator(new QIntValidator(0, INT_MAX, m_reset));
    Add<QLabel>(this, -1, QRect(176, 82, 30, 22), QStringLiteral("秒"));
    AddApplyAllButton(QRect(16, 120, 140, 26));
}

std::optional<FIELD_ERROR> CDlgCamTalkLink::Check()
{
    for (int i = 0; i < int(m_outputs.size()); ++i) {
        if (m_outputs[i]->isChecked())
            m_form.nOutput = i;
    }
    m_form.strReset = m_reset->text();
    return m_form.Check();
}

void CDlgCamTalkLink::Commit(CTermCamera& camera) { m_form.ApplyTo(camera); }

CCamSetupPage::APPLY_TO_ALL CDlgCamTalkLink::ApplyToAll()
{
    // The lambda holds its own copy of the form, so later edits on the page do not change what it
    // writes.
    return {[form = m_form](CTermCamera& camera) { form.ApplyTo(camera); }, {}};
}
