#pragma once

#include "config/EmailForm.h"
#include "config/SysSetupPage.h"

#include <functional>

class CCheckableGroupBox;
class QCheckBox;
class QLineEdit;

// The e-mail page: the alarm mail account, stored on OK; "测试" sends a test
// mail with the values as typed and shows the outcome.
class CDlgSysEmail : public CSysSetupPage {
    Q_OBJECT
public:
    static constexpr int kDialog = 261;

    explicit CDlgSysEmail(const CSysParam& params, QWidget* parent = nullptr);

    std::optional<FIELD_ERROR> Check() override;
    void Store(CSysParam& params, SETUP_CHANGES& changes) override;

    // The test button's handler.
    void OnTestMail();
    // Shows the test's outcome ("Email Test"); a message box unless replaced.
    std::function<void(bool sent, const QString& text)> m_showTestResult;
    // The main window's title, named in the test mail.
    QString m_mainTitle;

private:
    void ReadControls();
    void Render();

    EmailForm m_form;
    CCheckableGroupBox* m_group = nullptr;
    QLineEdit* m_server = nullptr;
    QLineEdit* m_port = nullptr;
    QLineEdit* m_user = nullptr;
    QCheckBox* m_needPassword = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_to = nullptr;
    QLineEdit* m_cc = nullptr;
    QLineEdit* m_subject = nullptr;
    QLineEdit* m_interval = nullptr;
};
