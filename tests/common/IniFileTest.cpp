#include "common/IniFile.h"
#include "common/IniSnapshot.h"

#include "support/TempProgramFolder.h"

#include <QFile>
#include <atomic>
#include <ctime>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <thread>
#include <vector>

namespace {
// Hand-made file in the code page: 中文 = D6D0 CEC4, 通道 = CDA8 B5C0,
// 前门 = C7B0 C3C5, 值 = D6B5, 键 = BCFC, 𠀀 = 95328236 (four bytes),
// Ｗ = A3D7; 僝乚 = 835D 815D (second bytes are ']'); ΑЖ = A6A1 A7A8,
// Ω = A6B8.
const QByteArray kFixture = QByteArrayLiteral(
    "; comment line\r\n"
    "[General]\r\n"
    "Name = Zandrel \r\n"
    "  Count=\t42\r\n"
    "Negative=-17\r\n"
    "Hex=0x1F\r\n"
    "HexUpper=0XfF\r\n"
    "NegHex=-0x10\r\n"
    "BareHex=0x\r\n"
    "Malformed=12abc\r\n"
    "Letters=abc\r\n"
    "PlusSign=+8\r\n"
    "Wrap=4294967295\r\n"
    "Empty=\r\n"
    "Quoted=\"  padded  \"\r\n"
    "Single='x'\r\n"
    "HalfQuoted=\"open\r\n"
    "Mixed=\"a'\r\n"
    "\v\fFeeds\f = \v x \f\v\r\n"
    "NoEquals\r\n"
    ";Hidden=1\r\n"
    "Name=second\r\n"
    "\r\n"
    "[general]\r\n"
    "Extra=hidden\r\n"
    "[\xd6\xd0\xce\xc4]\r\n"
    "\xcd\xa8\xb5\xc0=\xc7\xb0\xc3\xc5\r\n"
    "Ascii=\xd6\xb5\r\n"
    "Rare=\x95\x32\x82\x36\x95\x32\x82\x36\r\n"
    "\xa3\xd7ide=1\r\n"
    "\xa6\xa1\xa7\xa8=2\r\n"
    "[\x83\x5d\x81\x5d]\r\n"
    "\xbc\xfc=1\r\n"
    "[\xa6\xb8]\r\n"
    "k=3\r\n");

// The fixture with each of the line ends the profile functions read.
std::vector<QByteArray> EveryLineEnd(const QByteArray& crlf) {
    return {crlf, QByteArray(crlf).replace("\r\n", "\n"), QByteArray(crlf).replace("\r\n", "\r")};
}

struct StringCase {
    QString section;
    QString key;
    QString defaultValue;
    int bufferSize;
    QString expected;
};

const StringCase kStringCases[] = {
    {"General", "Name", "d", 0, "Zandrel"},
    {"GENERAL", "name", "d", 0, "Zandrel"},
    {"general", "Count", "d", 0, "42"},
    {"General", "Missing", "d", 0, "d"},
    {"Nowhere", "Name", "d", 0, "d"},
    {"General", "Extra", "d", 0, "d"},       // only the first [General] counts
    {"General", "Empty", "d", 0, ""},        // present but empty is not missing
    {"General", "NoEquals", "d", 0, "d"},
    {"General", ";Hidden", "d", 0, "d"},
    {"General", "Quoted", "d", 0, "  padded  "},
    {"General", "Single", "d", 0, "x"},
    {"General", "HalfQuoted", "d", 0, "\"open"},
    {"General", "Mixed", "d", 0, "\"a'"},
    {"General", "Name", "d", 4, "Zan"},
    {"General", "Name", "d", 1, ""},
    {"General", "Missing", "default", 5, "defa"}, // the default is cut too
    {"General", "Missing", " d \t\v\f ", 0, " d"}, // the default loses its trailing blanks
    {"General", "Feeds", "d", 0, "x"},              // \v and \f are blanks
    {u"中文"_qs, u"通道"_qs, "d", 0, u"前门"_qs},
    {u"中文"_qs, u"通道"_qs, "d", 4, u"前"_qs}, // 3 bytes: the cut falls inside 门
    {u"中文"_qs, u"通道"_qs, "d", 5, u"前门"_qs},
    {u"中文"_qs, "ASCII", "d", 0, u"值"_qs},
    {u"中文"_qs, "Rare", "d", 8, u"𠀀"_qs}, // 7 bytes: inside the second four-byte char
    {u"中文"_qs, "Rare", "d", 9, u"𠀀𠀀"_qs},
    {u"中文"_qs, u"Ｗide"_qs, "d", 0, "1"},
    {u"中文"_qs, u"ｗIDE"_qs, "d", 0, "1"}, // letters of every script ignore case
    {u"中文"_qs, u"αж"_qs, "d", 0, "2"},
    {u"ω"_qs, "K", "d", 0, "3"},
    {u"中文"_qs, "Wide", "d", 0, "d"},       // a full-width letter is not its ASCII twin
    {u"僝乚"_qs, u"键"_qs, "d", 0, "1"},
};

struct IntCase {
    const char* key;
    int expected;
};

const IntCase kIntCases[] = {
    {"Count", 42},     {"Negative", -17}, {"Hex", 31},      {"HexUpper", 255}, {"NegHex", -16},
    {"BareHex", 0},    {"Malformed", 12}, {"Letters", 0},   {"PlusSign", 8},   {"Wrap", -1},
    {"Empty", 99},     {"Missing", 99},   {"Name", 0},
};

class IniFileTest : public ::testing::Test {
protected:
    CIniFile Ini(const QByteArray& bytes) const {
        folder.Write("test.ini", bytes);
        return CIniFile(folder.File("test.ini"));
    }
    CIniFile Ini() const { return CIniFile(folder.File("test.ini")); }

    TempProgramFolder folder;
};

// A file read at every call and a snapshot read once answer alike.
template <typename Reader> void ExpectProfileReads(const Reader& ini, const char* form) {
    for (const StringCase& c : kStringCases)
        EXPECT_EQ(ini.GetString(c.section, c.key, c.defaultValue, c.bufferSize), c.expected)
            << form << " " << qPrintable(c.section) << "/" << qPrintable(c.key) << " buffer " << c.bufferSize;
    for (const IntCase& c : kIntCases)
        EXPECT_EQ(ini.GetInt("general", c.key, 99), c.expected) << form << " " << c.key;
}

TEST_F(IniFileTest, ReadsLikeProfileFunctionsWithEveryLineEnd) {
    for (const QByteArray& bytes : EveryLineEnd(kFixture)) {
        const CIniFile ini = Ini(bytes);
        ExpectProfileReads(ini, "file");
        ExpectProfileReads(CIniSnapshot(ini.Path()), "snapshot");
    }
}

// Small files at the edges of the reading rules, each read both ways.
TEST_F(IniFileTest, EdgeFilesReadAlikeBothWays) {
    const struct {
        QByteArray file;
        QString section;
        QString key;
        int bufferSize;
        QString expected;
    } cases[] = {
        {"k=0\r\n[A]\r\nk=1\r\n", "", "k", 0, "d"},        // a key before every section belongs to none
        {"k=0\r\n[A]\r\nk=1\r\n", "a", "K", 0, "1"},
        {"[A]\r\n[a]\r\nk=1\r\n", "A", "k", 0, "d"},        // the first [A] has no k; the second is never seen
        {"[A]\r\nk=1\r\nK=2\r\n", "A", "K", 0, "1"},
        {"[A]\r\n  k \t= v = w \t\r\n", "A", "k", 0, "v = w"},
        {"[A]\r\n=x\r\nk\r\n;k=2\r\n k=3", "A", "k", 0, "3"}, // last line without a line end
        {"[A]\r\n=x\r\n", "A", "", 0, "d"},                  // a line without a name is no key
        {"[A]\r\r\nk=1\n\r[B]\rk=2", "A", "k", 0, "1"},      // CR, CRLF and LF mixed; LF CR is two ends
        {"[A]\r\r\nk=1\n\r[B]\rk=2", "B", "k", 0, "2"},
        {"[A]\r\nk=\"\"\r\n", "A", "k", 0, ""},
        {"[A]\r\nk=\" a \"\r\n", "A", "k", 0, " a "},
        {"[A]\r\nk='\"\r\n", "A", "k", 0, "'\""},
        {"[A]\r\nk=\"\r\n", "A", "k", 0, "\""},
        {"[ A ] tail\r\nk=1\r\n", "A", "k", 0, "1"},
        {"[A]]\r\nk=1\r\n", "A]", "k", 0, "1"},
        {"[A\r\nk=1\r\n", "A", "k", 0, "1"},                 // a header without its bracket
        {"[]\r\nk=1\r\n", "", "k", 0, "1"},
        {"\t\v\f\r\n[A]\r\n \r\nk=1\r\n", "A", "k", 0, "1"},
        {"[A]\r\nk=\x80\x80\r\n", "A", "k", 2, u"€"_qs},     // one byte each
        {"[A]\r\nk=\xd6\xd0\xce\xc4\r\n", "A", "k", 3, u"中"_qs},
        {"[A]\r\nk=\xd6\xd0\xce\xc4\r\n", "A", "k", 5, u"中文"_qs}, // exactly the buffer
        {"[\xa7\xa8]\r\n\xa6\xb2=1\r\n", u"ж"_qs, u"σ"_qs, 0, "1"}, // Ж, Σ
        {"[A]\r\n\xa6\xb2=1\r\n", "A", u"ς"_qs, 0, "1"},      // the final sigma folds like σ
        {"[A]\r\nSS=1\r\n", "A", u"ß"_qs, 0, "d"},           // no match across lengths
        {"[A]\r\n\x81\x30\x89\x38=1\r\n", "A", "SS", 0, "d"}, // ß as a name
    };
    for (const auto& c : cases) {
        const CIniFile ini = Ini(c.file);
        const CIniSnapshot snapshot(ini.Path());
        EXPECT_EQ(ini.GetString(c.section, c.key, "d", c.bufferSize), c.expected) << c.file.toHex().constData();
        EXPECT_EQ(snapshot.GetString(c.section, c.key, "d", c.bufferSize), c.expected) << c.file.toHex().constData();
        for (const QString& section : ini.Sections())
            for (const auto& [key, value] : ini.Entries(section))
                EXPECT_EQ(ini.GetString(section, key), value) << c.file.toHex().constData();
    }
}

TEST_F(IniFileTest, MissingFileGivesDefaults) {
    const CIniFile ini = Ini();
    EXPECT_EQ(ini.GetString("General", "Name", "d"), "d");
    EXPECT_EQ(ini.GetInt("General", "Count", -5), -5);
    EXPECT_TRUE(ini.Sections().isEmpty());
    EXPECT_TRUE(ini.Keys("General").isEmpty());
    EXPECT_FALSE(folder.Exists("test.ini"));
}

TEST_F(IniFileTest, ListsSectionsKeysAndEntriesOnceInFileOrder) {
    const CIniFile ini = Ini(kFixture);
    EXPECT_EQ(ini.Sections(), QStringList({"General", u"中文"_qs, u"僝乚"_qs, u"Ω"_qs}));
    EXPECT_EQ(ini.Keys("GENERAL"),
              QStringList({"Name", "Count", "Negative", "Hex", "HexUpper", "NegHex", "BareHex", "Malformed", "Letters",
                           "PlusSign", "Wrap", "Empty", "Quoted", "Single", "HalfQuoted", "Mixed", "Feeds"}));
    using Entries = std::vector<std::pair<QString, QString>>;
    EXPECT_EQ(ini.Entries(u"中文"_qs), Entries({{u"通道"_qs, u"前门"_qs},
                                                {"Ascii", u"值"_qs},
                                                {"Rare", u"𠀀𠀀"_qs},
                                                {u"Ｗide"_qs, "1"},
                                                {u"ΑЖ"_qs, "2"}}));
    const Entries general = ini.Entries("general");
    ASSERT_EQ(general.size(), 17u);
    EXPECT_EQ(general.front(), std::make_pair(QString("Name"), QString("Zandrel")));
    EXPECT_EQ(general[12], std::make_pair(QString("Quoted"), QString("  padded  ")));
    EXPECT_TRUE(ini.Entries("Nowhere").empty());
}

TEST_F(IniFileTest, WriteCreatesFileWithCrLfInCodePage) {
    const CIniFile ini = Ini();
    ASSERT_TRUE(ini.WriteString(u"中文"_qs, u"通道"_qs, u"前门"_qs));
    ASSERT_TRUE(ini.WriteInt("General", "Count", -3));
    EXPECT_EQ(folder.Read("test.ini"), QByteArray("[\xd6\xd0\xce\xc4]\r\n"
                                                  "\xcd\xa8\xb5\xc0=\xc7\xb0\xc3\xc5\r\n"
                                                  "[General]\r\n"
                                                  "Count=-3\r\n"));
    EXPECT_EQ(ini.GetString(u"中文"_qs, u"通道"_qs), u"前门"_qs);
    EXPECT_EQ(ini.GetInt("general", "count", 0), -3);
}

TEST_F(IniFileTest, WriteChangesOnlyWhatItMust) {
    const CIniFile ini = Ini("; settings\n"
                             "[One]\n"
                             "  key = old ; not a comment\n"
                             "other=1\n"
                             "\n"
                             "; two follows\n"
                             "[Two]\r"
                             "x=1");
    ASSERT_TRUE(ini.WriteString("ONE", "KEY", "new"));   // keeps the stored spelling of the key
    ASSERT_TRUE(ini.WriteString("one", "added", "2"));   // after the last line of [One], before the gap
    ASSERT_TRUE(ini.WriteString("Two", "y", "3"));       // the last line gets its line end
    ASSERT_TRUE(ini.WriteString("Three", "z", "a\r\nb")); // a line break cannot make lines of its own
    EXPECT_EQ(folder.Read("test.ini"), QByteArray("; settings\n"
                                                  "[One]\n"
                                                  "key=new\r\n"
                                                  "other=1\n"
                                                  "added=2\r\n"
                                                  "\n"
                                                  "; two follows\n"
                                                  "[Two]\r"
                                                  "x=1\r\n"
                                                  "y=3\r\n"
                                                  "[Three]\r\n"
                                                  "z=a  b\r\n"));
}

// Outside text may name sections and keys: a line break in a name turns into
// a space as in a value, so a name never adds lines, and the same name finds
// its line again.
TEST_F(IniFileTest, NamesWithLineBreaksStayOnOneLine) {
    const CIniFile ini = Ini("[A]\r\nk=1\r\n");
    for (const char* value : {"1", "2"}) {
        ASSERT_TRUE(ini.WriteString("S\r\n[A]\r\nk=evil", "key\nk", value));
        ASSERT_TRUE(ini.WriteString("A", "j\r[B]", value));
    }
    EXPECT_EQ(folder.Read("test.ini"), QByteArray("[A]\r\n"
                                                  "k=1\r\n"
                                                  "j [B]=2\r\n"
                                                  "[S  [A]  k=evil]\r\n"
                                                  "key k=2\r\n"));
    EXPECT_EQ(ini.GetString("A", "k"), "1");
    EXPECT_EQ(ini.Sections(), QStringList({"A", "S  [A]  k=evil"}));
}

TEST_F(IniFileTest, WritesTheFirstOfDuplicates) {
    const CIniFile ini = Ini("[A]\r\nk=1\r\nk=2\r\n[a]\r\nk=3\r\n");
    ASSERT_TRUE(ini.WriteString("a", "K", "9"));
    EXPECT_EQ(folder.Read("test.ini"), QByteArray("[A]\r\nk=9\r\nk=2\r\n[a]\r\nk=3\r\n"));
}

TEST_F(IniFileTest, RemovesKeysAndSections) {
    const CIniFile ini = Ini("[A]\r\nk=1\r\nj=2\r\n\r\n[B]\r\nk=3\r\n[C]\r\nm=4\r\n");
    ASSERT_TRUE(ini.Remove("a", "K"));
    ASSERT_TRUE(ini.Remove("b"));
    ASSERT_TRUE(ini.Remove("Missing"));
    ASSERT_TRUE(ini.Remove("C", "missing"));
    EXPECT_EQ(folder.Read("test.ini"), QByteArray("[A]\r\nj=2\r\n\r\n[C]\r\nm=4\r\n"));
}

TEST_F(IniFileTest, FailedWriteKeepsTheFile) {
    const CIniFile missingFolder(folder.File("no/such/folder/test.ini"));
    EXPECT_FALSE(missingFolder.WriteString("A", "k", "1"));
    EXPECT_FALSE(folder.Exists("no"));
}

TEST_F(IniFileTest, UnreadableFileIsNeverReplaced) {
    const CIniFile ini = Ini("[A]\r\nk=1\r\n");
    QFile::setPermissions(ini.Path(), QFileDevice::WriteOwner);
    const bool stillReadable = access(QFile::encodeName(ini.Path()).constData(), R_OK) == 0;
    const bool written = ini.WriteString("A", "j", "2");
    const bool removed = ini.Remove("A", "k");
    QFile::setPermissions(ini.Path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (stillReadable)
        GTEST_SKIP() << "running with rights that ignore file permissions";
    EXPECT_FALSE(written);
    EXPECT_FALSE(removed);
    EXPECT_EQ(folder.Read("test.ini"), "[A]\r\nk=1\r\n");
}

// Dates a file's last change an hour back, as of a file long in place.
void SetChangedLongAgo(const QString& path) {
    const timespec times[2] = {{0, UTIME_OMIT}, {time(nullptr) - 3600, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// The shared snapshot is parsed once and again when the file changes; a
// snapshot in hand never changes.
TEST_F(IniFileTest, SharedSnapshotFollowsTheFile) {
    const CIniFile ini = Ini("[A]\r\nk=1\r\n");
    SetChangedLongAgo(ini.Path());
    const auto first = CIniSnapshot::Shared(ini.Path());
    EXPECT_EQ(first->GetString("a", "K"), "1");
    EXPECT_EQ(CIniSnapshot::Shared(ini.Path()), first);
    ASSERT_TRUE(ini.WriteString("A", "k", "2")); // another file put in its place
    SetChangedLongAgo(ini.Path());
    EXPECT_EQ(CIniSnapshot::Shared(ini.Path())->GetString("A", "k"), "2");
    folder.Write("test.ini", "[A]\r\nk=333\r\n"); // changed in place
    SetChangedLongAgo(ini.Path());
    EXPECT_EQ(CIniSnapshot::Shared(ini.Path())->GetString("A", "k"), "333");
    QFile::remove(ini.Path());
    EXPECT_TRUE(CIniSnapshot::Shared(ini.Path())->Sections().isEmpty());
    EXPECT_EQ(CIniSnapshot::Shared(ini.Path())->GetString("A", "k", "gone"), "gone");
    EXPECT_EQ(first->GetString("A", "k"), "1");
}

// Coarse file times stay put for a whole tick, so a file may change under
// the same stamp; a shared mapping that writes into a page it has already
// dirtied does the same here. A file changed so recently is read again.
TEST_F(IniFileTest, SharedSnapshotRereadsARecentlyChangedFile) {
    const CIniFile ini = Ini("[A]\r\nk=1\r\n");
    const int fd = open(QFile::encodeName(ini.Path()).constData(), O_RDWR);
    ASSERT_GE(fd, 0);
    void* mapping = mmap(nullptr, 10, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ASSERT_NE(mapping, MAP_FAILED);
    char* value = static_cast<char*>(mapping) + 7;
    *value = '2'; // the first write moves the file's times
    EXPECT_EQ(CIniSnapshot::Shared(ini.Path())->GetString("A", "k"), "2");
    *value = '3'; // the next one does not
    const auto third = CIniSnapshot::Shared(ini.Path());
    EXPECT_EQ(third->GetString("A", "k"), "3");
    EXPECT_EQ(CIniSnapshot::Shared(ini.Path()), third); // the same bytes are not parsed again
    munmap(mapping, 10);
    close(fd);
}

// Readers on several threads share snapshots while the file is rewritten:
// each sees a whole state of the file.
TEST_F(IniFileTest, SharedSnapshotServesThreadsWhileTheFileChanges) {
    const CIniFile ini = Ini("[A]\r\nk=0\r\n");
    constexpr int kWrites = 40;
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&] {
            while (!done) {
                const int value = CIniSnapshot::Shared(ini.Path())->GetInt("A", "k", -1);
                if (value < 0 || value > kWrites)
                    ++torn;
            }
        });
    for (int n = 1; n <= kWrites; ++n)
        EXPECT_TRUE(ini.WriteInt("A", "k", n));
    done = true;
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(CIniSnapshot::Shared(ini.Path())->GetInt("A", "k", -1), kWrites);
}

TEST_F(IniFileTest, ConcurrentWritesAllLand) {
    const CIniFile ini = Ini();
    constexpr int kThreads = 6;
    constexpr int kKeys = 20;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&ini, t] {
            const CIniFile own(ini.Path()); // another object on the same file
            for (int k = 0; k < kKeys; ++k)
                own.WriteInt(QString("S%1").arg(t % 2), QString("k%1_%2").arg(t).arg(k), k);
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        for (int k = 0; k < kKeys; ++k)
            EXPECT_EQ(ini.GetInt(QString("S%1").arg(t % 2), QString("k%1_%2").arg(t).arg(k), -1), k);
}
} // namespace
