#include "common/CurrentUser.h"
#include "common/StaticInit.h"
#include "config/DlgSysUser.h"
#include "config/UserListForm.h"
#include "controls/DialogControls.h"
#include "model/ModelSerialClasses.h"
#include "model/UserGroup.h"
#include "support/TempProgramFolder.h"

#include <QDir>
#include <QLineEdit>
#include <gtest/gtest.h>

// The users page: who may change what, the checks of typed names and
// passwords, and what reaches userlist.dat.

namespace {

// admin (administrator), "bob" with right 3.
class UsersPage : public ::testing::Test {
protected:
    UsersPage()
    {
        StaticInit::RegisterSerialClasses(kModelSerialClasses);
        AddUser("admin", "secret", true);
        AddUser("bob", "pw", false);
        users.m_listUsers[1]->m_nRight[3] = 1;
    }
    void AddUser(const char* name, const char* password, bool administrator)
    {
        auto user = std::make_unique<CUserData>();
        user->m_strName = name;
        user->m_strPassword = password;
        std::fill(std::begin(user->m_nRight), std::end(user->m_nRight), administrator ? 1 : 0);
        users.m_listUsers.push_back(std::move(user));
    }
    void LogIn(int row) { users.m_listUsers[size_t(row)]->CopyTo(current); }
    const CUserData& User(int row) const { return *users.m_listUsers[size_t(row)]; }

    CUserGroup users;
    CURRENT_USER current;
};

// A picked user shows his name and rights, never his password.
TEST_F(UsersPage, PickShowsNoPassword)
{
    LogIn(0);
    UserListForm form(users, current);
    form.Pick(1);
    EXPECT_EQ(form.strName, "bob");
    EXPECT_TRUE(form.strPassword.isEmpty());
    EXPECT_TRUE(form.strConfirm.isEmpty());
    EXPECT_TRUE(form.rights[3]);
    EXPECT_FALSE(form.rights[4]);
}

// The administrator may change everything and delete all but the first
// row; anyone else may only touch his own password.
TEST_F(UsersPage, EnabledControlsFollowTheLoggedInUser)
{
    const struct {
        int loggedIn, picked;
        bool name, passwords, add, modify, remove, rights;
    } cases[] = {
        {0, 0, true, true, true, true, false, true},
        {0, 1, true, true, true, true, true, true},
        {1, 1, false, true, false, true, false, false},
        {1, 0, false, false, false, false, false, false},
        {1, -1, false, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        LogIn(c.loggedIn);
        UserListForm form(users, current);
        form.Pick(c.picked);
        const UserListForm::ENABLED e = form.Enabled();
        SCOPED_TRACE(testing::Message() << c.loggedIn << "/" << c.picked);
        EXPECT_EQ(e.nameEdit, c.name);
        EXPECT_EQ(e.passwordEdits, c.passwords);
        EXPECT_EQ(e.add, c.add);
        EXPECT_EQ(e.modify, c.modify);
        EXPECT_EQ(e.remove, c.remove);
        EXPECT_EQ(e.rights, c.rights);
    }
}

// Adding checks the name and the passwords; names differing only in case
// are taken; a bad confirmation clears both password edits.
TEST_F(UsersPage, AddChecksNameAndPasswords)
{
    const struct {
        const char *name, *password, *confirm;
        int control; // 0: added
        const char* message;
    } cases[] = {
        {"carol", "x", "x", 0, nullptr},
        {"", "x", "x", UserListForm::kNameEdit, "请输入用户名!"},
        {"dave", "x", "y", UserListForm::kPasswordEdit, "密码输入有错误,请重新输入!"},
        {"BOB", "x", "x", UserListForm::kNameEdit, "该用户名已经存在,请重新输入!"},
        {"abcdefghijklmnopqrstu", "x", "x", UserListForm::kNameEdit, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogIn(0);
        UserListForm form(users, current);
        form.strName = c.name;
        form.strPassword = c.password;
        form.strConfirm = c.confirm;
        const size_t before = users.m_listUsers.size();
        const auto error = form.Add();
        if (!c.control) {
            EXPECT_FALSE(error);
            ASSERT_EQ(users.m_listUsers.size(), before + 1);
            users.m_listUsers.pop_back();
            continue;
        }
        ASSERT_TRUE(error);
        EXPECT_EQ(error->nControl, c.control);
        if (c.message) {
            EXPECT_EQ(error->strMessage, QString::fromUtf8(c.message));
        }
        EXPECT_EQ(users.m_listUsers.size(), before);
        if (c.control == UserListForm::kPasswordEdit) {
            EXPECT_TRUE(form.strPassword.isEmpty());
            EXPECT_TRUE(form.strConfirm.isEmpty());
        }
    }
}

// The first user of an empty list is the administrator with every right;
// the next one gets the boxes' rights only.
TEST_F(UsersPage, FirstUserOfAnEmptyListIsTheAdministrator)
{
    users.m_listUsers.clear();
    current.rights[0] = 1;
    UserListForm form(users, current);
    form.strName = "first";
    ASSERT_FALSE(form.Add());
    form.strName = "second";
    form.rights[5] = true;
    ASSERT_FALSE(form.Add());
    EXPECT_EQ(User(0).m_nRight[0], 1);
    EXPECT_EQ(User(0).m_nRight[13], 1);
    EXPECT_EQ(User(1).m_nRight[0], 0);
    EXPECT_EQ(User(1).m_nRight[5], 1);
    EXPECT_EQ(User(1).m_nRight[13], 0);
}

// A user who is not the administrator changes only his own password, even
// when the handler is reached with other values; his name stays.
TEST_F(UsersPage, NonAdministratorChangesOnlyHisOwnPassword)
{
    LogIn(1);
    UserListForm form(users, current);
    form.Pick(0);
    form.strPassword = form.strConfirm = "hacked";
    const auto refused = form.Modify();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->strMessage, "没有权限");
    EXPECT_EQ(User(0).m_strPassword, "secret");
    EXPECT_TRUE(form.Add());
    EXPECT_TRUE(form.Delete());

    form.Pick(1);
    form.strName = "mallory";
    form.rights[13] = true;
    form.strPassword = form.strConfirm = "new";
    bool own = false;
    ASSERT_FALSE(form.Modify(&own));
    EXPECT_TRUE(own);
    EXPECT_EQ(User(1).m_strName, "bob");
    EXPECT_EQ(User(1).m_strPassword, "new");
    EXPECT_EQ(User(1).m_nRight[13], 0);
    EXPECT_EQ(current.password.Get(), "new");
}

// Modify with empty password edits keeps the password; the administrator's
// own rights never change.
TEST_F(UsersPage, ModifyKeepsPasswordAndAdministratorRights)
{
    LogIn(0);
    UserListForm form(users, current);
    form.Pick(0);
    form.strName = "Root";
    form.rights.fill(false);
    bool own = false;
    ASSERT_FALSE(form.Modify(&own));
    EXPECT_TRUE(own);
    EXPECT_EQ(User(0).m_strName, "root");
    EXPECT_EQ(User(0).m_strPassword, "secret");
    EXPECT_EQ(User(0).m_nRight[7], 1);
    EXPECT_EQ(current.name.Get(), "root");

    form.Pick(1);
    form.rights[3] = false;
    form.rights[9] = true;
    ASSERT_FALSE(form.Modify(&own));
    EXPECT_FALSE(own);
    EXPECT_EQ(User(1).m_nRight[3], 0);
    EXPECT_EQ(User(1).m_nRight[9], 1);
    EXPECT_EQ(User(1).m_strPassword, "pw");
}

// The first row is never deleted.
TEST_F(UsersPage, FirstRowIsNeverDeleted)
{
    LogIn(0);
    UserListForm form(users, current);
    form.Pick(0);
    EXPECT_TRUE(form.Delete());
    form.Pick(1);
    EXPECT_FALSE(form.Delete());
    EXPECT_EQ(users.m_listUsers.size(), 1u);
}

// The page: OK's save reaches userlist.dat; closing the page reads the file
// back, dropping what was not saved; an own password change is saved at once.
TEST_F(UsersPage, PageSavesOwnChangesAtOnceAndDropsUnsavedEdits)
{
    TempProgramFolder folder;
    const QString path = folder.File("userlist.dat");
    ASSERT_TRUE(users.Save(path));
    LogIn(1);
    {
        CDlgSysUser page(users, current, path);
        page.ClickRow(1);
        DialogControls::Find<QLineEdit>(&page, UserListForm::kPasswordEdit)->setText("mine");
        DialogControls::Find<QLineEdit>(&page, UserListForm::kConfirmEdit)->setText("mine");
        page.OnModify();
        EXPECT_TRUE(DialogControls::Find<QLineEdit>(&page, UserListForm::kPasswordEdit)->text().isEmpty());
        users.m_listUsers[0]->m_strPassword = "unsaved";
    }
    ASSERT_EQ(users.GetLoadState(), CUserGroup::LoadState::Loaded);
    ASSERT_EQ(users.m_listUsers.size(), 2u);
    EXPECT_EQ(User(0).m_strPassword, "secret");
    EXPECT_EQ(User(1).m_strPassword, "mine");

    LogIn(0);
    QDir().mkpath(folder.File("taken"));
    CDlgSysUser page(users, current, folder.File("taken"));
    EXPECT_EQ(page.SaveFiles(), QStringList{"userlist.dat"});
}

} // namespace
