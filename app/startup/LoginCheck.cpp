/*
 * Decides logins by comparing texts in login case, through the user list or against the current
 * user. A successful LogIn stores what AutoLoginUser reads at a later start and fills the current
 * user that Confirm compares with.
 */
#include "app/startup/LoginCheck.h"

#include "common/CurrentUser.h"
#include "model/UserGroup.h"

namespace LoginCheck {

const CUserData* AutoLoginUser(const CUserGroup& users) {
    if (!users.m_bRemember || users.GetLoadState() == CUserGroup::LoadState::Damaged)
        return nullptr;
    return users.CheckLogin(CUserGroup::ToLoginCase(users.m_strLastUser),
                            CUserGroup::ToLoginCase(users.m_strLastPassword));
}

Result LogIn(CUserGroup& users, const QString& name, const QString& password, bool autoLogin,
             CURRENT_USER& current) {
    if (name.isEmpty())
        return Result::EmptyName;
    const CUserData* user = users.CheckLogin(CUserGroup::ToLoginCase(name), CUserGroup::ToLoginCase(password));
    if (!user)
        return Result::Refused;
    // Nothing is changed before the match, so a refused login leaves the current user and the
    // remembered one as they were.
    user->CopyTo(current);
    users.m_bRemember = autoLogin ? 1 : 0;
    // Name and password are remembered even with autoLogin off; the switch then keeps
    // AutoLoginUser from using them.
    users.m_strLastUser = CUserGroup::ToLoginCase(user->m_strName);
    users.m_strLastPassword = CUserGroup::ToLoginCase(user->m_strPassword);
    users.Save();
    return Result::Accepted;
}

// Does not consult the user list; a wrong name and a wrong password give the same Refused.
Result Confirm(const CURRENT_USER& current, const QString& name, const QString& password) {
    if (name.isEmpty())
        return Result::EmptyName;
    const bool same = CUserGroup::ToLoginCase(current.name.Get()) == CUserGroup::ToLoginCase(name) &&
                      CUserGroup::ToLoginCase(current.password.Get()) == CUserGroup::ToLoginCase(password);
    return same ? Result::Accepted : Result::Refused;
}

QString DamagedListText() {
    return QStringLiteral("用户列表文件 userlist.dat 已损坏，无法登录。\n"
                          "请从备份恢复 userlist.dat；或删除 userlist.dat.bad 后重新启动程序，"
                          "以新的用户列表开始。");
}

} // namespace LoginCheck
