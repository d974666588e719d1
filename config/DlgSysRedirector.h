#pragma once

#include "config/RelayForm.h"
#include "config/SysSetupPage.h"

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QWidget;

// The stream relay page: the relay's settings and three logins, and once a
// second the number of users the running relay serves.
class CDlgSysRedirector : public CSysSetupPage {
    Q_OBJECT
public:
    static constexpr int kDialog = 188;
    static constexpr int kUserCountMs = 1000;

    explicit CDlgSysRedirector(const CSysParam& params, QWidget* parent = nullptr);

    std::optional<FIELD_ERROR> Check() override;
    void Store(CSysParam& params, SETUP_CHANGES& changes) override;
    // Asks the relay for its user count and shows it (the timer's work).
    void ShowUserCount();

private:
    void ReadControls();
    void EnableControls();

    RelayForm m_form;
    QCheckBox* m_enable = nullptr;
    std::vector<std::pair<QString RelayForm::*, QLineEdit*>> m_edits;
    std::array<QLineEdit*, RelayForm::kLogins> m_users{};
    std::array<QLineEdit*, RelayForm::kLogins> m_passwords{};
    std::vector<QWidget*> m_switched;
    QLabel* m_userCount = nullptr;
};
