#pragma once

#include "config/FileServiceForm.h"
#include "config/SysSetupPage.h"

class QCheckBox;
class QLineEdit;

// The file service page: the remote file service's switch, port and login,
// and the download speed of the local file service.
class CDlgSysFileServer : public CSysSetupPage {
    Q_OBJECT
public:
    static constexpr int kDialog = 187;

    explicit CDlgSysFileServer(const CSysParam& params, QWidget* parent = nullptr);

    std::optional<FIELD_ERROR> Check() override;
    void Store(CSysParam& params, SETUP_CHANGES& changes) override;

private:
    void ReadControls();
    void EnableControls();

    FileServiceForm m_form;
    QCheckBox* m_enable = nullptr;
    QLineEdit* m_port = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_speed = nullptr;
};
