/*
 * Keeps the main window's buttons and panels by id and shows, hides, latches or looks them up,
 * with Button and PanelWidget as the one way in for the other operations.
 */
#include "app/mainwindow/MainWindowElements.h"

#include "controls/MyFourButton.h"

void CMainWindowElements::AddButton(int id, CMyFourButton* button) { m_buttons[id] = button; }

void CMainWindowElements::AddPanel(Panel panel, QWidget* widget) { m_panels[panel] = widget; }

CMyFourButton* CMainWindowElements::Button(int id) const
{
    // find() leaves the map unchanged for an unknown id, where operator[] would insert an empty
    // entry. data() is null once the button is destroyed.
    const auto found = m_buttons.find(id);
    return found == m_buttons.end() ? nullptr : found->second.data();
}

QWidget* CMainWindowElements::PanelWidget(Panel panel) const
{
    const auto found = m_panels.find(panel);
    return found == m_panels.end() ? nullptr : found->second.data();
}

void CMainWindowElements::ShowButton(int id, bool show) const
{
    if (CMyFourButton* button = Button(id))
        button->setVisible(show);
}

void CMainWindowElements::ShowPanel(Panel panel, bool show) const
{
    if (QWidget* widget = PanelWidget(panel))
        widget->setVisible(show);
}

bool CMainWindowElements::SetChecked(int id, bool checked) const
{
    CMyFourButton* button = Button(id);
    if (!button)
        return false;
    button->SetChecked(checked);
    return true;
}

bool CMainWindowElements::IsChecked(int id) const
{
    const CMyFourButton* button = Button(id);
    // An absent button reads as not checked.
    return button && button->IsChecked();
}
