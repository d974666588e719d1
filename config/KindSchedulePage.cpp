/*
 * Edits one week schedule per alarm kind by keeping them all in m_form and showing one at a time
 * in m_view. The rows are read back into m_form.shown when the kind changes, when the button is
 * pressed and in Check. Commit copies m_form to the camera without reading the rows, so Check has
 * to run before it. m_field, a pointer to member, selects the camera array that is loaded and
 * written.
 */
#include "config/KindSchedulePage.h"

#include "common/Lang.h"
#include "controls/DialogControls.h"
#include "model/TermServer.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {
// A camera without a server counts as having no alarm inputs.
int ServerInputs(const CTermCamera& camera) { return camera.m_pServer ? camera.m_pServer->m_nAlarmInputs : 0; }
} // namespace

CKindSchedulePage::CKindSchedulePage(int dialog, CTermCamera& camera,
                                     CamKindSchedules::Schedule (CTermCamera::*schedules)[CTermCamera::kAlarmKinds],
                                     const SCHEDULE_RULES& rules, int firstDayCombo, QWidget* parent)
    : CCamSetupPage(dialog, camera, parent), m_field(schedules),
      m_form(CamKindSchedules::FromCamera(camera.*schedules, rules)), m_inputs(ServerInputs(camera)),
      m_view(this, {firstDayCombo, 1087, 1189, 1197, 1204}, QPoint(16, 46))
{
    using DialogControls::Add;
    Add<QLabel>(this, -1, QRect(16, 12, 70, 22), QStringLiteral("报警类型:"));
    m_kind = Add<QComboBox>(this, kKindCombo, QRect(90, 12, 130, 22));
    m_kind->addItems(CamKindSchedules::KindTexts(m_inputs));
    m_form.ShowKind(CamKindSchedules::KindOfItem(0, m_inputs));
    m_view.Show(m_form.shown);
    auto* allKinds = Add<QPushButton>(this, kAllKindsButton, QRect(240, 12, 140, 26), QStringLiteral("应用到所有报警类型"));
    allKinds->setAutoDefault(false);
    connect(allKinds, &QPushButton::clicked, this, &CKindSchedulePage::OnApplyToAllKinds);
    // Connected last: filling the empty combo selects its first item, and OnKindChange would then
    // read rows that are not filled yet.
    connect(m_kind, &QComboBox::currentIndexChanged, this, &CKindSchedulePage::OnKindChange);
}

std::optional<FIELD_ERROR> CKindSchedulePage::Report(bool corrected)
{
    // Redrawn even when nothing was corrected, because OnKindChange relies on this to show the new
    // kind's rows.
    m_view.Show(m_form.shown);
    if (!corrected)
        return std::nullopt;
    return FIELD_ERROR{1087, GetLangString(kTimeFormatText)};
}

void CKindSchedulePage::OnKindChange(int item)
{
    // The rows still belong to the old kind here, so they are read before ShowKind switches.
    m_form.shown = m_view.Read();
    // Item -1, a combo without a selection, is treated as the first item.
    const bool corrected = m_form.ShowKind(CamKindSchedules::KindOfItem(item < 0 ? 0 : item, m_inputs));
    if (const std::optional<FIELD_ERROR> error = Report(corrected))
        m_showMessage(error->strMessage);
}

void CKindSchedulePage::OnApplyToAllKinds()
{
    m_form.shown = m_view.Read();
    if (const std::optional<FIELD_ERROR> error = Report(m_form.WriteShownToAllKinds()))
        m_showMessage(error->strMessage);
}

std::optional<FIELD_ERROR> CKindSchedulePage::Check()
{
    m_form.shown = m_view.Read();
    // A correction counts as a refusal, so the user sees the corrected times before they are
    // accepted.
    return Report(m_form.WriteShown());
}

void CKindSchedulePage::Commit(CTermCamera& camera) { m_form.ToCamera(camera.*m_field); }
