/*
 * Builds the local linkage page and moves its ticks between check boxes and m_form. The three
 * video alarms each have a row of their own, while the local inputs share one row that shows the
 * input chosen in the combo. Switching inputs therefore stores the old row before showing the new
 * one, and Check() stores whatever is still on screen. Commit() then writes the form to the
 * camera, so it relies on Check() having run first.
 */
#include "config/DlgCamLocalLink.h"

#include "config/CamAlarmFlagsForm.h"
#include "config/CamKindSchedules.h"
#include "controls/DialogControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace {
using DialogControls::Add;
using Form = CamLocalLinkForm;
} // namespace

CDlgCamLocalLink::CDlgCamLocalLink(CTermCamera& camera, QWidget* parent)
    : CCamSetupPage(kDialog, camera, parent), m_form(Form::FromCamera(camera))
{
    for (int i = 0; i < Form::kOutputs; ++i)
        Add<QLabel>(this, -1, QRect(130 + i * 52, 8, 50, 22), QStringLiteral("输出%1").arg(i + 1));
    const QString videoRows[] = {QStringLiteral("视频移动"), QStringLiteral("视频丢失"), QStringLiteral("视频遮挡")};
    for (int row = 0; row < 3; ++row) {
        // The three video kinds are consecutive from kMotionKind, so the row number gives the
        // kind; row 2 is kMotionKind + 2 at y = 34 + 56 = 90.
        const int kind = CTermCamera::kMotionKind + row;
        m_videoOutputs[row] = AddOutputRow(kind, 34 + row * 28, videoRows[row]);
        ShowOutputs(m_videoOutputs[row], kind);
    }
    auto* local = Add<QGroupBox>(this, -1, QRect(8, 124, 560, 100), QStringLiteral("本地输入"));
    m_input = Add<QComboBox>(local, Form::kInputCombo, QRect(12, 24, 100, 22));
    const int inputs = CamAlarmFlagsForm::EnabledInputs(camera);
    // Only the enabled inputs are listed, and the combo index is used directly as the kind in
    // m_form.outputs.
    m_input->addItems(CamKindSchedules::KindTexts(inputs).mid(0, inputs));
    for (int i = 0; i < Form::kOutputs; ++i) {
        // x counts from the group box, which starts at 8, so 8 + 122 = 130 lines these boxes up
        // with the columns above.
        m_inputOutputs[i] = Add<QCheckBox>(local, Form::FirstOutputCheck(0) + i, QRect(122 + i * 52, 24, 22, 22));
    }
    ShowOutputs(m_inputOutputs, 0);
    Add<QLabel>(local, -1, QRect(12, 60, 100, 22), QStringLiteral("摄像机地址码:"));
    m_address = Add<QLineEdit>(local, Form::kAddressEdit, QRect(122, 60, 60, 22), m_form.strAddress);
    AddApplyAllButton(QRect(16, 236, 140, 26));
    // Connected last, because filling the combo already changes its index, before the shared check
    // boxes exist.
    connect(m_input, &QComboBox::currentIndexChanged, this, &CDlgCamLocalLink::OnInputChange);
}

CDlgCamLocalLink::OutputChecks CDlgCamLocalLink::AddOutputRow(int kind, int y, const QString& title)
{
    Add<QLabel>(this, -1, QRect(16, y, 100, 22), title);
    OutputChecks checks{};
    for (int i = 0; i < Form::kOutputs; ++i)
        checks[i] = Add<QCheckBox>(this, Form::FirstOutputCheck(kind) + i, QRect(130 + i * 52, y, 22, 22));
    return checks;
}

void CDlgCamLocalLink::ReadOutputs(const OutputChecks& checks, int kind)
{
    for (int i = 0; i < Form::kOutputs; ++i)
        m_form.outputs[kind][i] = checks[i]->isChecked();
}

void CDlgCamLocalLink::ShowOutputs(const OutputChecks& checks, int kind)
{
    for (int i = 0; i < Form::kOutputs; ++i)
        checks[i]->setChecked(m_form.outputs[kind][i] != 0);
}

void CDlgCamLocalLink::OnInputChange(int item)
{
    // The boxes still hold the previous input's ticks here, so they must be stored before
    // nShownInput moves on, or those edits would be lost.
    ReadOutputs(m_inputOutputs, m_form.nShownInput);
    // An index of -1, meaning no selection, falls back to input 0 so that it never indexes the
    // output table.
    m_form.nShownInput = item < 0 ? 0 : item;
    ShowOutputs(m_inputOutputs, m_form.nShownInput);
}

std::optional<FIELD_ERROR> CDlgCamLocalLink::Check()
{
    // Inputs shown earlier were stored by OnInputChange(), so only the one on screen is left to
    // read.
    ReadOutputs(m_inputOutputs, m_form.nShownInput);
    for (int row = 0; row < 3; ++row)
        ReadOutputs(m_videoOutputs[row], CTermCamera::kMotionKind + row);
    m_form.strAddress = m_address->text();
    return m_form.Check();
}

void CDlgCamLocalLink::Commit(CTermCamera& camera) { m_form.ApplyTo(camera); }

CCamSetupPage::APPLY_TO_ALL CDlgCamLocalLink::ApplyToAll()
{
    // The form is captured by value and only its outputs are copied, so the address code stays
    // each camera's own. The empty second member means there is no live step.
    return {[form = m_form](CTermCamera& camera) { form.ApplyOutputsTo(camera); }, {}};
}
