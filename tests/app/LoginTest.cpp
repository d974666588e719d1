/*
 * Checks the login rules first on their own and then through the dialog. Each test gets a fresh
 * program folder and a group of two users, Admin and guard. LoginCheck searches that group, fills
 * the global current user and saves what it remembers, while the dialog finds the group through a
 * global pointer. Both globals outlive a test, so the fixtures set them up and clear them again.
 */
#include "app/startup/DlgIniLogIn.h"
#include "app/startup/LoginCheck.h"
#include "common/CurrentUser.h"
#include "common/ProgramFolder.h"
#include "common/StaticInit.h"
#include "controls/Skin.h"
#include "model/ModelSerialClasses.h"
#include "model/UserGroup.h"
#include "support/TempProgramFolder.h"
#include "support/SourceTree.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QCoreApplication>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

const QString kSkin = SourceTree::Path(QStringLiteral("resources/skin"));

// right7 sets one entry of the rights array, enough to show whether rights are copied along with
// the name.
std::unique_ptr<CUserData> User(const char* name, const char* password, int right7 = 0) {
    auto user = std::make_unique<CUserData>();
    user->m_strName = QString::fromUtf8(name);
    user->m_strPassword = QString::fromUtf8(password);
    user->m_nRight[7] = right7;
    return user;
}

// The current user is global, so it is reset before and after each test; otherwise a login from
// one test would be visible in the next.
class Login : public ::testing::Test {
protected:
    void SetUp() override {
        StaticInit::RegisterSerialClasses(kModelSerialClasses);
        users.m_listUsers.push_back(User("Admin", "PassWord", 1));
        users.m_listUsers.push_back(User("guard", "1234"));
        g_CurUser = CURRENT_USER();
    }
    void TearDown() override { g_CurUser = CURRENT_USER(); }

    TempProgramFolder folder;
    CUserGroup users;
};

// Names and passwords compare without regard to letter case; the matched
// user becomes the current user and is remembered in login case.
TEST_F(Login, CasesOfTheLoginCheck) {
    const struct {
        const char* name;
        const char* password;
        LoginCheck::Result result;
    } cases[] = {
        {"admin", "password", LoginCheck::Result::Accepted},
        {"ADMIN", "PASSWORD", LoginCheck::Result::Accepted},
        {"admin", "wrong", LoginCheck::Result::Refused},
        {"guard", "PassWord", LoginCheck::Result::Refused},
        {"nobody", "", LoginCheck::Result::Refused},
        {"", "password", LoginCheck::Result::EmptyName},
    };
    for (const auto& c : cases) {
        // Without this reset the name from an accepted row would remain and the refused rows after
        // it would fail.
        g_CurUser = CURRENT_USER();
        const auto result = LoginCheck::LogIn(users, QString::fromUtf8(c.name), QString::fromUtf8(c.password),
                                              true, g_CurUser);
        EXPECT_EQ(result, c.result) << c.name << "/" << c.password;
        // The expected spelling is that of the user list, not the one typed: "ADMIN" still yields
        // "Admin".
        EXPECT_EQ(g_CurUser.name.Get(), result == LoginCheck::Result::Accepted ? "Admin" : "") << c.name;
    }
    // The last row was refused after a reset, so the right is still 0. The login that follows must
    // bring in the 1 of Admin.
    EXPECT_EQ(g_CurUser.rights[7], 0);
    LoginCheck::LogIn(users, QStringLiteral("ADMIN"), QStringLiteral("Password"), false, g_CurUser);
    EXPECT_EQ(g_CurUser.rights[7], 1);
    EXPECT_EQ(users.m_strLastUser, "admin");
    EXPECT_EQ(users.m_strLastPassword, "password");
    // Passing false turns the automatic login off, yet the name and password are stored all the
    // same.
    EXPECT_EQ(users.m_bRemember, 0);
}

// The remembered login is saved: the next start logs in automatically.
TEST_F(Login, RememberedLoginLogsInAtTheNextStart) {
    ASSERT_EQ(LoginCheck::LogIn(users, QStringLiteral("Guard"), QStringLiteral("1234"), true, g_CurUser),
              LoginCheck::Result::Accepted);
    // A second group filled from the folder plays the next start. The test never saves users
    // itself, so Load can find the login only if LogIn wrote it.
    CUserGroup next;
    next.Load();
    const CUserData* user = LoginCheck::AutoLoginUser(next);
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->m_strName, "guard");
}

// No automatic login with the switch off, with a remembered user that is
// gone, or with a damaged list.
TEST_F(Login, AutomaticLoginNeedsSwitchUserAndReadableList) {
    users.m_bRemember = 1;
    users.m_strLastUser = QStringLiteral("guard");
    users.m_strLastPassword = QStringLiteral("1234");
    // The starting point must work, so that each null below comes from the one thing changed
    // before it.
    EXPECT_NE(LoginCheck::AutoLoginUser(users), nullptr);
    users.m_bRemember = 0;
    EXPECT_EQ(LoginCheck::AutoLoginUser(users), nullptr);
    // Switched on again, so that the missing user is the only reason left for the null.
    users.m_bRemember = 1;
    users.RemoveUser(users.m_listUsers[1].get());
    EXPECT_EQ(LoginCheck::AutoLoginUser(users), nullptr);

    folder.Write("userlist.dat", "damaged");
    CUserGroup damaged;
    ASSERT_EQ(damaged.Load(), CUserGroup::LoadState::Damaged);
    EXPECT_EQ(LoginCheck::AutoLoginUser(damaged), nullptr);
}

// Before the exit only the current user's own name and password pass.
TEST_F(Login, ConfirmationTakesOnlyTheCurrentUser) {
    users.m_listUsers.front()->CopyTo(g_CurUser);
    EXPECT_EQ(LoginCheck::Confirm(g_CurUser, QStringLiteral("aDmIn"), QStringLiteral("PASSWORD")),
              LoginCheck::Result::Accepted);
    // guard exists with this very password, but Confirm is given only the current user, here
    // Admin, and so refuses.
    EXPECT_EQ(LoginCheck::Confirm(g_CurUser, QStringLiteral("guard"), QStringLiteral("1234")),
              LoginCheck::Result::Refused);
    EXPECT_EQ(LoginCheck::Confirm(g_CurUser, QString(), QStringLiteral("password")),
              LoginCheck::Result::EmptyName);
}

// Adds what the dialog needs: the skin, linked from the source tree into the temporary folder, and
// the global pointer to the user group.
class LoginDialog : public Login {
protected:
    void SetUp() override {
        Login::SetUp();
        QFile::link(kSkin, folder.File("skin"));
        CSkin::SetName(CSkin::kDefaultName);
        g_pUserGroup = &users;
    }
    void TearDown() override {
        // The group is a member of the fixture and is destroyed after this, so the global must not
        // keep pointing to it.
        g_pUserGroup = nullptr;
        Login::TearDown();
    }
};

// A wrong entry keeps the dialog open with the name selected and the
// password cleared; a right one ends it with acceptance.
TEST_F(LoginDialog, WrongEntryStaysRightEntryAccepts) {
    CDlgIniLogIn dialog(CDlgIniLogIn::kModeLogin);
    EXPECT_TRUE(dialog.AutoLoginCheck()->isChecked());
    EXPECT_EQ(dialog.DamagedNote(), nullptr);
    EXPECT_FALSE(dialog.size().isEmpty());
    dialog.UserEdit()->setText(QStringLiteral("guard"));
    dialog.PasswordEdit()->setText(QStringLiteral("nope"));
    dialog.OnOK();
    // Rejected is also the result of a dialog that has not ended, so the cleared password and the
    // selected name are what show that the entry was handled.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(dialog.PasswordEdit()->text().isEmpty());
    EXPECT_EQ(dialog.UserEdit()->selectedText(), "guard");
    dialog.PasswordEdit()->setText(QStringLiteral("1234"));
    dialog.OnOK();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(g_CurUser.name.Get(), "guard");
    // The box was checked from the start and never touched, so this login is remembered.
    EXPECT_EQ(users.m_bRemember, 1);
}

// Over-long entries are refused by the fields themselves.
TEST_F(LoginDialog, FieldsTakeTwentyCharacters) {
    CDlgIniLogIn dialog(CDlgIniLogIn::kModeConfirm);
    // insert acts like typing at the cursor: of the 30 characters offered, the field keeps
    // kMaxText.
    dialog.UserEdit()->insert(QString(30, u'x'));
    EXPECT_EQ(dialog.UserEdit()->text().size(), CDlgIniLogIn::kMaxText);
    EXPECT_TRUE(dialog.AutoLoginCheck()->isHidden());
}

// A damaged user list is named, with the way back, and logs nobody in.
TEST_F(LoginDialog, DamagedListSaysHowToRecover) {
    folder.Write("userlist.dat", "damaged");
    CUserGroup damaged;
    ASSERT_EQ(damaged.Load(), CUserGroup::LoadState::Damaged);
    // Must be set before the dialog is constructed, since the note is expected right afterwards.
    // The group is declared before the dialog and so outlives it.
    g_pUserGroup = &damaged;
    CDlgIniLogIn dialog(CDlgIniLogIn::kModeLogin);
    ASSERT_NE(dialog.DamagedNote(), nullptr);
    EXPECT_TRUE(dialog.DamagedNote()->text().contains(QStringLiteral("userlist.dat.bad")));
    dialog.UserEdit()->setText(QStringLiteral("admin"));
    dialog.OnOK();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// Both modes as shown: the skin's transparent magenta is drawn nowhere (the
// buttons' corners showed it) and the labels stand out from the background
// under them (they were dark on dark).
TEST_F(LoginDialog, ShowsNoTransparentColourAndReadableLabels) {
    for (int mode : {CDlgIniLogIn::kModeLogin, CDlgIniLogIn::kModeConfirm}) {
        CDlgIniLogIn dialog(mode);
        dialog.show();
        // Lets the pending show and layout events run before the picture is taken.
        QCoreApplication::processEvents();
        // In this format each pixel reads as opaque, so it can be compared directly with a qRgb
        // value.
        const QImage shown = dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
        int magenta = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                magenta += shown.pixel(x, y) == qRgb(255, 0, 255);
        EXPECT_EQ(magenta, 0) << "mode " << mode;
        for (const QLabel* label : dialog.findChildren<QLabel*>()) {
            if (!label->isVisible() || label->text().isEmpty())
                continue;
            // Smooth scaling to one pixel gives roughly the mean colour of the label's area, its
            // own text included. The geometry is relative to the label's parent, so it matches the
            // picture for labels placed directly on the dialog.
            const QImage under = shown.copy(label->geometry()).scaled(1, 1, Qt::IgnoreAspectRatio,
                                                                       Qt::SmoothTransformation);
            // Compares grey values from 0 to 255: white text (255) over a mean of 40 gives 215 and
            // passes, dark text of 60 over the same mean gives 20 and fails.
            const int contrast = std::abs(qGray(label->palette().color(QPalette::WindowText).rgb()) -
                                          qGray(under.pixel(0, 0)));
            EXPECT_GE(contrast, 100) << label->text().toStdString();
        }
    }
}

} // namespace
