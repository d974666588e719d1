/*
 * Gives the settings pages their shared behaviour: the dialog number given at construction selects
 * the texts, which are translated again at every show, and a button checks the page and then
 * passes its values on.
 */
#include "config/CamSetupPage.h"

#include "common/Lang.h"
#include "controls/LangWidgets.h"
#include "controls/LangNumbers.h"
#include "controls/DialogControls.h"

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
        // Check has to run first, because it reads the controls into the copy that ApplyToAll
        // draws on.
        if (const std::optional<FIELD_ERROR> error = Check())
            return DialogControls::ShowFieldError(this, *error, m_showMessage);
        m_applyToAll(ApplyToAll());
    });
}
