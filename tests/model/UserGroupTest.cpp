/*
 * Tests loading, saving and logging in with the user list, and the current-user record that a
 * login fills. Stored lists are built as plain bytes, enciphered and put into a temporary folder,
 * where CUserGroup::Load looks for userlist.dat. The central rule is the difference between a
 * missing list, which gives a first-run administrator, and an unreadable one, which gives no user
 * at all and is set aside as userlist.dat.bad. The last two tests write the global g_CurUser and
 * reset it, since it outlives a single test.
 */
#include "model/UserGroup.h"

#include "common/CurrentUser.h"
#include "common/FileCipher.h"
#include "common/GlobalHelpers.h"
#include "common/IniFile.h"
#include "common/StaticInit.h"
#include "common/TextCodec.h"
#include "model/ModelSerialClasses.h"
#include "support/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Collects little-endian values through chained calls; the conversion operator lets a chain stand
// where a QByteArray is expected. The expected bytes are thus made without the writer under test.
class Bytes {
public:
    Bytes& Word(uint16_t v) { return Le(v); }
    Bytes& Dword(uint32_t v) { return Le(v); }
    Bytes& Text(const QString& text) {
        const QByteArray encoded = TextCodec::Encode(text);
        // One length byte, counting encoded bytes and not characters, so this suits short texts
        // only.
        m_data += char(encoded.size());
        m_data += encoded;
        return *this;
    }
    Bytes& Raw(const QByteArray& bytes) {
        m_data += bytes;
        return *this;
    }
    Bytes& Rights(std::initializer_list<int> rights) {
        for (int right : rights)
            Dword(uint32_t(right));
        return *this;
    }
    operator QByteArray() const { return m_data; }

private:
    template <typename T> Bytes& Le(T v) {
        const T le = qToLittleEndian(v);
        m_data.append(reinterpret_cast<const char*>(&le), sizeof le);
        return *this;
    }
    QByteArray m_data;
};

// The plain content of a list of two users, as stored.
QByteArray PlainList() {
    // Magic, version, remember flag, last user, last password and user count, then the users. The
    // first user carries the class record, where 9 is the length of the class name; the second has
    // just 0x8001, as that class has index 1. The part before the user count is 12 + 6 + 3 = 21
    // bytes, which the "huge count" case below relies on.
    return Bytes()
        .Dword(0xCCBBAA12)
        .Dword(0x05092901)
        .Dword(1)
        .Text("admin")
        .Text("pw")
        .Word(2)
        .Word(0xFFFF).Word(0).Word(9).Raw("CUserData")
        .Text("Admin")
        .Text("PassWord")
        .Rights({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1})
        .Word(0x8001)
        .Text(QString::fromUtf8("张三"))
        .Text("")
        .Rights({0, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 1});
}

std::unique_ptr<CUserData> MakeUser(const QString& name, const QString& password) {
    auto user = std::make_unique<CUserData>();
    user->m_strName = name;
    user->m_strPassword = password;
    return user;
}

class UserGroupTest : public ::testing::Test {
protected:
    // Runs before each test, so that the class name in a stored list can be matched to a class.
    void SetUp() override { StaticInit::RegisterSerialClasses(kModelSerialClasses); }

    // The login tried here is the one a first run would accept, so it must fail when the list is
    // damaged.
    static void ExpectNoAdministrator(const CUserGroup& group) {
        EXPECT_EQ(group.GetLoadState(), CUserGroup::LoadState::Damaged);
        EXPECT_TRUE(group.m_listUsers.empty());
        EXPECT_EQ(group.m_bRemember, 0);
        EXPECT_EQ(group.CheckLogin("admin", ""), nullptr);
    }

    TempProgramFolder m_folder;
};

} // namespace

TEST_F(UserGroupTest, ReadsAndWritesTheStoredForm) {
    m_folder.Write("userlist.dat", EncipherBytes(PlainList()));
    CUserGroup group;
    ASSERT_EQ(group.Load(), CUserGroup::LoadState::Loaded);
    EXPECT_EQ(group.m_bRemember, 1);
    EXPECT_EQ(group.m_strLastUser, QString("admin"));
    EXPECT_EQ(group.m_strLastPassword, QString("pw"));
    ASSERT_EQ(group.m_listUsers.size(), 2u);
    EXPECT_EQ(group.m_listUsers[0]->m_strName, QString("Admin"));
    EXPECT_EQ(group.m_listUsers[0]->m_strPassword, QString("PassWord"));
    EXPECT_EQ(group.m_listUsers[1]->m_strName, QString::fromUtf8("张三"));
    // In the stored rights of this user index 8 is 1 and index 12 is 0, so rights that were all
    // read alike would fail one of the two checks.
    EXPECT_EQ(group.m_listUsers[1]->m_nRight[8], 1);
    EXPECT_EQ(group.m_listUsers[1]->m_nRight[12], 0);

    ASSERT_TRUE(group.Save());
    const QByteArray stored = m_folder.Read("userlist.dat");
    // Compares the whole plain content, so the class record and the 0x8001 tag have to come out
    // again exactly as they were read.
    EXPECT_EQ(DecipherBytes(stored), PlainList());
    // The class name would be visible in the file if the list had been saved without enciphering.
    EXPECT_FALSE(stored.contains("CUserData"));
    EXPECT_EQ(QFile(m_folder.File("userlist.dat")).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    // Saving must leave no second file behind, such as a temporary or backup copy.
    EXPECT_EQ(QDir(m_folder.Path()).entryList(QDir::Files), QStringList{"userlist.dat"});
}

TEST_F(UserGroupTest, RoundTripsThroughAnotherPath) {
    CUserGroup group;
    group.m_bRemember = 1;
    group.m_strLastUser = QString::fromUtf8("李四");
    group.m_listUsers.push_back(MakeUser(QString::fromUtf8("李四"), "Secret"));
    group.m_listUsers.back()->m_nRight[13] = 1;
    group.m_listUsers.push_back(MakeUser("guest", ""));
    ASSERT_TRUE(group.Save(m_folder.File("other.dat")));

    CUserGroup loaded;
    ASSERT_EQ(loaded.Load(m_folder.File("other.dat")), CUserGroup::LoadState::Loaded);
    EXPECT_EQ(loaded.m_strLastUser, group.m_strLastUser);
    ASSERT_EQ(loaded.m_listUsers.size(), 2u);
    EXPECT_EQ(loaded.m_listUsers[0]->m_strPassword, QString("Secret"));
    EXPECT_EQ(loaded.m_listUsers[0]->m_nRight[13], 1);
    EXPECT_EQ(loaded.m_listUsers[1]->m_strName, QString("guest"));
}

TEST_F(UserGroupTest, MissingFileIsANewInstallation) {
    CUserGroup group;
    ASSERT_EQ(group.Load(), CUserGroup::LoadState::FirstRun);
    ASSERT_EQ(group.m_listUsers.size(), 1u);
    const CUserData& admin = *group.m_listUsers[0];
    EXPECT_EQ(admin.m_strName, QString("admin"));
    EXPECT_EQ(admin.m_strPassword, QString());
    for (int right : admin.m_nRight)
        EXPECT_EQ(right, 1);
    EXPECT_EQ(group.m_bRemember, 1);
    EXPECT_EQ(group.m_strLastUser, QString("admin"));
    // The remembered name and password must work as they stand. Comparing addresses shows that
    // CheckLogin returns the user in the list and not a copy.
    EXPECT_EQ(group.CheckLogin(group.m_strLastUser, group.m_strLastPassword), &admin);
    EXPECT_FALSE(m_folder.Exists("userlist.dat")); // written after the login
}

TEST_F(UserGroupTest, FirstRunLoginIsConfigurable) {
    // Has to be written before Load, which takes the first-run values from it.
    const CIniFile ini(m_folder.File("DefaultParam.ini"));
    ini.WriteString("FIRSTRUN", "PASSWORD", "start123");
    ini.WriteString("FIRSTRUN", "AUTOLOGIN", "0");
    CUserGroup group;
    group.Load();
    EXPECT_EQ(group.m_bRemember, 0);
    EXPECT_EQ(group.m_strLastPassword, QString("start123"));
    EXPECT_NE(group.CheckLogin("admin", "start123"), nullptr);
    EXPECT_EQ(group.CheckLogin("admin", ""), nullptr);
}

TEST_F(UserGroupTest, UnreadableListNeverYieldsAnAdministrator) {
    const QByteArray plain = PlainList();
    // Same length as before, so the rest of the content keeps its place and the magic alone is
    // wrong.
    const QByteArray withoutMagic = QByteArray(plain).replace(0, 4, QByteArray::fromHex("00000000"));
    // Also keeps the length of 9, so the class record stays well formed and just the name is
    // unknown.
    const QByteArray unknownClass = QByteArray(plain).replace("CUserData", "CUserDatX");
    // "Cut short" loses 3 of the 4 bytes of the last right, so all but the very end is readable.
    // "Huge count" keeps the 21 bytes before the user count and puts 0xFFFF and 0x7FFFFFFF in its
    // place, with no user after it.
    const struct {
        const char* what;
        QByteArray stored;
    } cases[] = {
        {"empty", QByteArray()},
        {"plain, not enciphered", plain},
        {"random bytes", QByteArray::fromHex("8f13a2c4d5e6f708192a3b4c5d6e7f80")},
        {"another pass phrase", EncipherBytes(plain, "another pass phrase here")},
        {"no magic", EncipherBytes(withoutMagic)},
        {"cut short", EncipherBytes(plain.left(plain.size() - 3))},
        {"unknown class", EncipherBytes(unknownClass)},
        {"huge count", EncipherBytes(plain.left(21) + QByteArray(Bytes().Word(0xFFFF).Dword(0x7FFFFFFF)))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_folder.Write("userlist.dat", c.stored);
        CUserGroup group;
        group.Load();
        ExpectNoAdministrator(group);
        // The list is moved aside with its bytes unchanged, so its content is not lost.
        EXPECT_EQ(m_folder.Read("userlist.dat.bad"), c.stored);
        EXPECT_FALSE(m_folder.Exists("userlist.dat"));

        // Nothing made up is written, and the next start still finds the
        // list damaged rather than a new installation.
        EXPECT_FALSE(group.Save());
        EXPECT_FALSE(m_folder.Exists("userlist.dat"));
        CUserGroup nextStart;
        // userlist.dat is missing now, as on a first run, but the .bad file is still there and the
        // result must be Damaged again.
        nextStart.Load();
        ExpectNoAdministrator(nextStart);
        // Clears the folder, so that the next case is judged by the .bad file of its own load.
        QFile::remove(m_folder.File("userlist.dat.bad"));
    }
}

TEST_F(UserGroupTest, LoginComparesInLoginCaseAndKeepsStoredTexts) {
    CUserGroup group;
    group.m_listUsers.push_back(MakeUser("Admin", "PassWord"));
    group.m_listUsers.push_back(MakeUser("ADMIN", "PASSWORD"));
    group.m_listUsers.push_back(MakeUser("bob", "x"));
    group.m_listUsers.push_back(MakeUser(QString::fromUtf8("张三Ab"), QString::fromUtf8("密码Q")));
    // These pointers stay valid while the list grows, because it holds the users through
    // unique_ptr.
    CUserData* const first = group.m_listUsers[0].get();
    CUserData* const chinese = group.m_listUsers[3].get();
    // CheckLogin brings the stored texts to login case but takes its arguments as they come. So
    // "admin" matches the stored "Admin", while "Admin" as an argument matches nothing. Chinese
    // characters pass through ToLoginCase unchanged and only the Latin letters beside them are
    // lowered.
    const struct {
        QString name;
        QString password;
        CUserData* expected;
    } cases[] = {
        {"admin", "password", first},  // two users match: the first wins
        {"Admin", "PassWord", nullptr}, // the dialog passes lower case
        {"bob", "X", nullptr},
        {"bob", "", nullptr},
        {"bo", "x", nullptr},
        {"carol", "", nullptr},
        {QString::fromUtf8("张三ab"), QString::fromUtf8("密码q"), chinese},
        {CUserGroup::ToLoginCase(QString::fromUtf8("张三AB")), CUserGroup::ToLoginCase(QString::fromUtf8("密码Q")), chinese},
    };
    for (const auto& c : cases)
        EXPECT_EQ(group.CheckLogin(c.name, c.password), c.expected) << c.name.toStdString();
    EXPECT_EQ(group.CheckLogin("bob", "x"), group.m_listUsers[2].get());
    EXPECT_EQ(first->m_strName, QString("Admin"));
    EXPECT_EQ(first->m_strPassword, QString("PassWord"));
    EXPECT_EQ(group.m_listUsers[1]->m_strName, QString("ADMIN"));
    EXPECT_EQ(chinese->m_strName, QString::fromUtf8("张三Ab"));
}

TEST_F(UserGroupTest, RemoveUserDeletesOnlyItsOwn) {
    CUserGroup group;
    group.m_listUsers.push_back(MakeUser("a", ""));
    group.m_listUsers.push_back(MakeUser("b", ""));
    // Has the same name as a listed user but is another object: RemoveUser goes by address, not by
    // name.
    const auto stranger = MakeUser("a", "");
    EXPECT_FALSE(group.RemoveUser(stranger.get()));
    EXPECT_FALSE(group.RemoveUser(nullptr));
    EXPECT_EQ(group.m_listUsers.size(), 2u);
    EXPECT_TRUE(group.RemoveUser(group.m_listUsers[0].get()));
    ASSERT_EQ(group.m_listUsers.size(), 1u);
    EXPECT_EQ(group.m_listUsers[0]->m_strName, QString("b"));
}

// The log writers read the current user's name on their threads while a
// login writes the record (shown under ThreadSanitizer).
TEST_F(UserGroupTest, CurrentUserIsReadWhileALoginWritesIt) {
    CUserData first;
    first.m_strName = "first";
    CUserData second;
    second.m_strName = "second";
    std::atomic<bool> stop = false;
    std::thread reader([&] {
        while (!stop) {
            // Takes one copy and checks that, since the global may change between two reads. The
            // name is empty until the first write.
            const QString name = g_CurUser.name;
            EXPECT_TRUE(name.isEmpty() || name == "first" || name == "second") << name.toStdString();
        }
    });
    // Alternates between the two users, starting with second at i = 0, so each pass changes the
    // name.
    for (int i = 0; i < 2000; ++i)
        (i % 2 ? first : second).CopyTo(g_CurUser);
    // Must come before join, which would otherwise wait forever for the reader's loop.
    stop = true;
    reader.join();
    g_CurUser = CURRENT_USER{};
}

TEST_F(UserGroupTest, LoggedInUserGivesRightsOneToThirteen) {
    CUserData user;
    user.m_strName = "op";
    // Even indices get 1, including index 0. That makes the check of GetUserRight(0) below
    // meaningful: rights[0] is 1, yet the result must be 0, as for the numbers 14 and -1 outside
    // the range.
    for (int n = 0; n < CUserData::kRightCount; ++n)
        user.m_nRight[n] = n % 2 == 0 ? 1 : 0;
    user.CopyTo(g_CurUser);
    EXPECT_EQ(g_CurUser.name, QString("op"));
    EXPECT_EQ(g_CurUser.rights[0], 1);
    EXPECT_EQ(GetUserRight(0), 0);
    EXPECT_EQ(GetUserRight(14), 0);
    EXPECT_EQ(GetUserRight(-1), 0);
    for (int n = 1; n <= 13; ++n)
        EXPECT_EQ(GetUserRight(n), user.m_nRight[n]) << n;
    g_CurUser = CURRENT_USER{};
}
