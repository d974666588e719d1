/*
 * Tags a setup page with its dialog number and translates its texts before the base class handles
 * each show.
 */
#include "config/SysSetupPage.h"

#include "controls/LangWidgets.h"
#include "controls/LangNumbers.h"

CSysSetupPage::CSysSetupPage(int dialog, QWidget* parent) : QWidget(parent), m_dialog(dialog)
{
    LangNumbers::SetDialogNumber(this, dialog);
}

void CSysSetupPage::showEvent(QShowEvent* event)
{
    TranslateDialog(m_dialog, this);
    QWidget::showEvent(event);
}
