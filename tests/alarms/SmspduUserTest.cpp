#include "alarms/SmspduUser.h"

#include "support/TempProgramFolder.h"

#include <QFile>
#include <gtest/gtest.h>

#include <QtEndian>
#include <atomic>
#include <sys/stat.h>
#include <thread>

namespace {

QByteArray Int32(int32_t value) {
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// Archive string: one length byte below 255, else 0xFF and a 16-bit length.
QByteArray Text(const QByteArray& bytes) {
    if (bytes.size() < 255)
        return char(bytes.size()) + bytes;
    QByteArray length(2, '\0');
    qToLittleEndian(uint16_t(bytes.size()), length.data());
    return "\xFF" + length + bytes;
}

QByteArray Settings(std::initializer_list<int32_t> values) {
    QByteArray bytes;
    for (int32_t value : values)
        bytes += Int32(value);
    return bytes;
}

const QByteArray kZhangSan = "\xD5\xC5\xC8\xFD"; // 张三 in the code page
const QByteArray kLiSi = "\xC0\xEE\xCB\xC4";     // 李四
const QByteArray kSettings = Settings({3, 5, 115200, 2, 7, 2, 4});
const QByteArray kFirst = Text(kZhangSan) + Text("13800138000") + Int32(7);
const QByteArray kSecond = Text(kLiSi) + Text("8613900139000") + Int32(-1);
const QByteArray kBook = kSettings + Int32(2) + kFirst + kSecond;

struct SmspduUserTest : ::testing::Test {
    QString BookPath() const { return folder.File("PhoneUser.dat"); }

    TempProgramFolder folder;
};

} // namespace

// Rule: settings, count, then name, phone and id of each receiver; a book
// without receivers is exactly 32 bytes of defaults.
TEST_F(SmspduUserTest, EmptyBookHoldsTheDefaultsIn32Bytes) {
    CSmspduUser book;
    ASSERT_TRUE(book.Save());
    EXPECT_EQ(folder.Read("PhoneUser.dat"), Settings({1, 1, 9600, 0, 8, 0, 1}) + Int32(0));
}

// Rule: a stored book reads field by field and writes back byte for byte,
// readable by the owner only.
TEST_F(SmspduUserTest, BookRoundTripIsByteExact) {
    folder.Write("PhoneUser.dat", kBook);
    CSmspduUser book;
    book.Load();
    EXPECT_EQ(book.m_nResend, 3);
    EXPECT_EQ(book.m_nSendInterval, 5);
    EXPECT_EQ(book.m_nBaudRate, 115200);
    EXPECT_EQ(book.m_nStopBits, 2);
    EXPECT_EQ(book.m_nDataBits, 7);
    EXPECT_EQ(book.m_nParity, 2);
    EXPECT_EQ(book.m_nComPort, 4);
    ASSERT_EQ(book.UserCount(), 2);
    SMS_PHONE_USER user{};
    ASSERT_TRUE(book.GetUserById(-1, &user));
    EXPECT_EQ(QByteArray(user.name), kLiSi);
    EXPECT_EQ(QByteArray(user.phone), QByteArray("8613900139000"));

    ASSERT_TRUE(book.Save(folder.File("copy.dat")));
    EXPECT_EQ(folder.Read("copy.dat"), kBook);
    struct stat info {};
    ASSERT_EQ(stat(folder.File("copy.dat").toLocal8Bit().constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 077, 0u);
    EXPECT_FALSE(folder.Exists("PhoneUser.dat.bad"));
}

// Rule: a missing book leaves the defaults and writes nothing.
TEST_F(SmspduUserTest, MissingBookKeepsTheDefaults) {
    CSmspduUser book;
    book.Load();
    EXPECT_EQ(book.m_nBaudRate, 9600);
    EXPECT_EQ(book.m_nComPort, 1);
    EXPECT_EQ(book.UserCount(), 0);
    EXPECT_FALSE(folder.Exists("PhoneUser.dat"));
}

// Rule: a book cut anywhere keeps the receivers before the cut; the damaged
// file is kept as .bad and the book is written again with what was read.
TEST_F(SmspduUserTest, EveryCutKeepsTheReceiversBeforeIt) {
    const qsizetype firstEnd = 32 + kFirst.size();
    for (qsizetype length = 0; length < kBook.size(); ++length) {
        SCOPED_TRACE(length);
        const QByteArray cut = kBook.left(length);
        folder.Write("PhoneUser.dat", cut);
        CSmspduUser book;
        book.Load();
        const int expected = length >= firstEnd ? 1 : 0;
        EXPECT_EQ(book.UserCount(), expected);
        EXPECT_EQ(folder.Read("PhoneUser.dat.bad"), cut);
        // Nothing is written over the damaged book's name until it is saved.
        EXPECT_FALSE(folder.Exists("PhoneUser.dat"));
        QFile::remove(folder.File("PhoneUser.dat.bad"));
    }
}

// Rule: a count beyond the bytes, or a negative one, reads no more than the
// receivers that are there.
TEST_F(SmspduUserTest, CountsBeyondTheBytesReadOnlyWhatIsThere) {
    const std::pair<int32_t, int> cases[] = {{0x7FFFFFFF, 1}, {1000000, 1}, {-1, 0}};
    for (const auto& [count, users] : cases) {
        SCOPED_TRACE(count);
        folder.Write("PhoneUser.dat", kSettings + Int32(count) + kFirst);
        CSmspduUser book;
        book.Load();
        EXPECT_EQ(book.UserCount(), users);
        EXPECT_TRUE(folder.Exists("PhoneUser.dat.bad"));
    }
}

// Rule: names and phones longer than their fields (a book written
// elsewhere) are cut to 23 and 39 bytes on a character boundary.
TEST_F(SmspduUserTest, LongTextsAreCutToTheirFields) {
    const QByteArray longName = QByteArray("\xD2\xBB").repeated(150); // 一 x 150: 300 bytes, 16-bit length
    const QByteArray oddName = "a" + QByteArray("\xD2\xBB").repeated(15);
    const QByteArray longPhone = QByteArray(45, '9');
    folder.Write("PhoneUser.dat", kSettings + Int32(2) + Text(longName) + Text(longPhone) + Int32(1) +
                                      Text(oddName) + Text("1") + Int32(2));
    CSmspduUser book;
    book.Load();
    SMS_PHONE_USER user{};
    ASSERT_TRUE(book.GetUserById(1, &user));
    EXPECT_EQ(QByteArray(user.name), QByteArray("\xD2\xBB").repeated(11));
    EXPECT_EQ(QByteArray(user.phone), QByteArray(39, '9'));
    ASSERT_TRUE(book.GetUserById(2, &user));
    EXPECT_EQ(QByteArray(user.name), "a" + QByteArray("\xD2\xBB").repeated(11));
    EXPECT_FALSE(folder.Exists("PhoneUser.dat.bad"));
}

// Rule: the first receiver with the id is found; an unknown id is not.
TEST_F(SmspduUserTest, LookupFindsTheFirstReceiverWithTheId) {
    CSmspduUser book;
    book.AddUser(5, kZhangSan, "111");
    book.AddUser(5, kLiSi, "222");
    SMS_PHONE_USER user{};
    ASSERT_TRUE(book.GetUserById(5, &user));
    EXPECT_EQ(QByteArray(user.phone), QByteArray("111"));
    EXPECT_FALSE(book.GetUserById(6, &user));
}

// [races] Rule: lookups on alarm threads meet changes of the list safely.
TEST_F(SmspduUserTest, LookupsRunBesideChanges) {
    CSmspduUser book;
    book.AddUser(1, kZhangSan, "13800138000");
    std::atomic<bool> done{false};
    std::thread reader([&] {
        SMS_PHONE_USER user{};
        while (!done)
            ASSERT_TRUE(book.GetUserById(1, &user));
    });
    for (int i = 0; i < 2000; ++i)
        book.AddUser(100 + i, kLiSi, "1");
    done = true;
    reader.join();
    EXPECT_EQ(book.UserCount(), 2001);
}

// Rule: a new receiver's id is the next thousand above the largest id the
// book ever held (deleted ones too) and above the ids others still name,
// plus less than 1000; a number already present is refused.
TEST_F(SmspduUserTest, NewIdsLieAboveEveryIdEverHeldOrNamed) {
    struct CASE {
        std::vector<int32_t> held;   // added, then all deleted but none
        int32_t reservedAbove;
        int32_t lowest;
    } cases[] = {
        {{}, 0, 1000},
        {{1500}, 0, 2000},
        {{1500, 7999}, 0, 8000},        // the largest, deleted, still counts
        {{1500}, 4200, 5000},           // a camera still names 4200
        {{-5}, 0, 1000},
    };
    for (const CASE& c : cases) {
        CSmspduUser book;
        for (int32_t id : c.held)
            book.AddUser(id, "x", QByteArray::number(id));
        for (int32_t id : c.held)
            book.DeleteUser(id);
        SMS_PHONE_USER user = SmsPhoneUser::Make(0, "Li", "110");
        ASSERT_TRUE(book.AddUser(user, c.reservedAbove));
        EXPECT_GE(user.id, c.lowest) << c.lowest;
        EXPECT_LT(user.id, c.lowest + 1000) << c.lowest;
        SMS_PHONE_USER same = SmsPhoneUser::Make(0, "Wang", "110");
        EXPECT_FALSE(book.AddUser(same));
        EXPECT_EQ(book.UserCount(), 1);
    }
}

// Rule: update keeps the id and changes name and number; delete, update and
// look-up by number answer whether they found the receiver; a copy takes
// receivers and settings and remembers the ids the source held.
TEST_F(SmspduUserTest, EditsByIdAndCopy) {
    CSmspduUser book;
    book.AddUser(3000, "Li", "110");
    book.AddUser(4000, "Wang", "120");
    book.m_nComPort = 5;
    EXPECT_TRUE(book.UpdateUser(3000, SmsPhoneUser::Make(99, "Zhao", "130")));
    EXPECT_FALSE(book.UpdateUser(5000, SmsPhoneUser::Make(0, "Qian", "140")));
    SMS_PHONE_USER found{};
    ASSERT_TRUE(book.FindUserByPhone("130", &found));
    EXPECT_EQ(found.id, 3000);
    EXPECT_EQ(QByteArray(found.name), "Zhao");
    EXPECT_FALSE(book.FindUserByPhone("110"));
    EXPECT_FALSE(book.FindUserByPhone("13"));

    CSmspduUser copy;
    copy = book;
    EXPECT_EQ(copy.m_nComPort, 5);
    ASSERT_EQ(copy.Users().size(), 2u);
    EXPECT_TRUE(copy.DeleteUser(4000));
    EXPECT_FALSE(copy.DeleteUser(4000));
    SMS_PHONE_USER added = SmsPhoneUser::Make(0, "Sun", "150");
    ASSERT_TRUE(copy.AddUser(added));
    EXPECT_GE(added.id, 5000);
    EXPECT_EQ(book.Users().size(), 2u);
}
