#pragma once

#include "config/SysSetupPage.h"
#include "config/UserListForm.h"

#include <array>

class CUserGroup;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
struct CURRENT_USER;

// The users page: edits the user list in place. OK saves it to
// userlist.dat; when the page goes away the list is read back from the
// file, so that edits not stored are dropped. A change of the logged-in
// user's own name or password is saved at once.
class CDlgSysUser : public CSysSetupPage {
    Q_OBJECT
public:
    static constexpr int kDialog = 182;

    // path empty: userlist.dat of the program folder.
    CDlgSysUser(CUserGroup& users, CURRENT_USER& current, QString path = QString(), QWidget* parent = nullptr);
    ~CDlgSysUser() override;

    std::optional<FIELD_ERROR> Check() override { return std::nullopt; }
    void Store(CSysParam&, SETUP_CHANGES&) override {}
    QStringList SaveFiles() override;

    // The handlers of the page's buttons and list.
    void ClickRow(int row);
    void OnAdd();
    void OnModify();
    void OnDelete();

private:
    void BuildControls();
    void ReadControls();
    void Render();
    void ShowError(const FIELD_ERROR& error);

    CUserGroup& m_users;
    UserListForm m_form;
    QString m_path;
    QListWidget* m_list = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_confirm = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_modify = nullptr;
    QPushButton* m_delete = nullptr;
    std::array<QCheckBox*, UserListForm::kRights> m_rights{};
};
