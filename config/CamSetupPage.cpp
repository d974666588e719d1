#include "config/CamSetupPage.h"

#include "common/Lang.h"
#include "common/LangNumbers.h"
#include "controls/DialogControls.h"

#include <QCheckBox>
#include <QPushButton>

CCamSetupPage::CCamSetupPage(int dialog, CTermCamera& camera, QWidget* parent)
    : QWidget(parent), m_camera(camera), m_dialog(dialog)
{
    LangNumbers::SetDialogNumber(this, dialog);
}

void CCamSetupPage::showEvent(QShowEvent* event)
{
    TranslateDialog(m_dialog, this);
    QWidget::showEvent(event);
}

void CCamSetupPage::AddApplyAllButton(const QRect& at)
{
    auto* button = DialogControls::Add<QPushButton>(this, kApplyAllButton, at, QStringLiteral("应用到所有摄像机"));
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this] {
        if (const std::optional<FIELD_ERROR> error = Check())
            return DialogControls::ShowFieldError(this, *error, m_showMessage);
        m_applyToAll(ApplyToAll());
    });
}

std::array<QCheckBox*, 16> CCamSetupPage::AddInputChecks(QWidget* group, int firstControl, int enabled, int top)
{
    std::array<QCheckBox*, 16> checks{};
    for (int i = 0; i < int(checks.size()); ++i) {
        const QRect at(12 + (i % 4) * 130, top + (i / 4) * 24, 120, 22);
        checks[i] = DialogControls::Add<QCheckBox>(group, firstControl + i, at, QStringLiteral("报警探头%1").arg(i + 1));
        checks[i]->setEnabled(i < enabled);
    }
    return checks;
}

void CCamSetupPage::ShowChecks(const std::array<QCheckBox*, 16>& checks, const std::array<bool, 16>& values)
{
    for (size_t i = 0; i < checks.size(); ++i)
        checks[i]->setChecked(values[i]);
}

void CCamSetupPage::ReadChecks(const std::array<QCheckBox*, 16>& checks, std::array<bool, 16>& values)
{
    for (size_t i = 0; i < checks.size(); ++i)
        values[i] = checks[i]->isChecked();
}
