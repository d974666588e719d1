/*
 * Serialises values and object trees through CArchive, compares the result with bytes built by
 * hand, and reads it back. Store and Load each wrap an archive around a memory buffer and hand it
 * to a callback, while LoadEveryWay repeats a load on a device without a known size. The fixture
 * registers the test classes before each test, since reading an object looks its class up by the
 * stored name. Damaged input has to end in CArchiveException, and an address space cap shows up
 * reads that allocate on a false count.
 */
#include "common/Archive.h"
#include "common/ClassRegistry.h"
#include "common/StaticInit.h"

#include "support/TempProgramFolder.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>

namespace {

// ---- Tiny serialisable classes

class CTestItem : public CObject {
    DECLARE_SERIAL(CTestItem)
public:
    CTestItem() = default;
    CTestItem(int32_t number, QString text) : m_number(number), m_text(std::move(text)) {}
    // Both branches have to keep the same order, number before text, because nothing in the stream
    // names the fields. Bytes::Item builds the same layout by hand, so a change here has to be
    // made there too.
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring())
            ar << m_number << m_text;
        else
            ar >> m_number >> m_text;
    }
    int32_t m_number = 0;
    QString m_text;
};
IMPLEMENT_SERIAL(CTestItem, 0)

class CTestGroup : public CObject {
    DECLARE_SERIAL(CTestGroup)
public:
    // Recurses through the child groups, so the nesting of the data becomes the depth of the call
    // stack. An empty, unnamed group takes five bytes: a zero length byte and two zero WORD
    // counts.
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) {
            ar << m_name;
            ar.WriteObjectList(m_groups);
            ar.WriteObjectList(m_items);
        } else {
            ar >> m_name;
            // Child groups come before items, as on the storing side. With the order swapped, the
            // typed list would meet a record of the wrong class.
            m_groups = ar.ReadObjectList<CTestGroup>();
            m_items = ar.ReadObjectList<CTestItem>();
        }
    }
    QString m_name;
    // Each group owns its children, so freeing the root frees the whole tree. Null elements are
    // allowed and survive a round trip.
    std::vector<std::unique_ptr<CTestGroup>> m_groups;
    std::vector<std::unique_ptr<CTestItem>> m_items;
};
IMPLEMENT_SERIAL(CTestGroup, 0)

class CTestSchema3 : public CObject {
    DECLARE_SERIAL(CTestSchema3)
public:
    void Serialize(CArchive&) override {}
};
// The second argument is the schema number kept in the class record. A record that names this
// class with schema 2 has to be refused.
IMPLEMENT_SERIAL(CTestSchema3, 3)

// Written by tests, never registered.
class CTestUnregistered : public CObject {
    DECLARE_SERIAL(CTestUnregistered)
public:
    void Serialize(CArchive&) override {}
};
IMPLEMENT_SERIAL(CTestUnregistered, 0)

constexpr const CRuntimeClass* kTestClasses[] = {
    RUNTIME_CLASS(CTestItem),
    RUNTIME_CLASS(CTestGroup),
    RUNTIME_CLASS(CTestSchema3),
};

// ---- Helpers

// Little-endian bytes of an expected archive.
class Bytes {
public:
    Bytes& Byte(uint8_t v) { return Raw(&v, 1); }
    Bytes& Word(uint16_t v) { return Le(v); }
    Bytes& Dword(uint32_t v) { return Le(v); }
    Bytes& Text(const QByteArray& text) {
        m_data += text;
        return *this;
    }
    // A new class record: 0xFFFF, schema, name length, name.
    Bytes& NewClass(const QByteArray& name, uint16_t schema = 0) {
        // NewClass("CTestItem") gives FF FF 00 00 09 00 and then the nine letters, without a
        // closing NUL.
        return Word(0xFFFF).Word(schema).Word(uint16_t(name.size())).Text(name);
    }
    // A CTestItem's data: int, then a short string.
    Bytes& Item(int32_t number, const QByteArray& text) {
        // The length has a single byte here, so the text has to stay below 255 bytes; longer
        // strings need the escaped forms.
        return Dword(uint32_t(number)).Byte(uint8_t(text.size())).Text(text);
    }
    // Lets a finished chain stand wherever a QByteArray is expected, as in the case tables below.
    operator QByteArray() const { return m_data; }

private:
    // The width follows from the parameter type of the caller: Word(1) deduces uint16_t and
    // appends 01 00, Dword(1) appends 01 00 00 00.
    template <typename T> Bytes& Le(T v) {
        const T le = qToLittleEndian(v);
        return Raw(&le, sizeof(T));
    }
    Bytes& Raw(const void* data, int size) {
        m_data.append(static_cast<const char*>(data), size);
        return *this;
    }
    QByteArray m_data;
};

// A sequential device with no size that hands out its bytes a few at a time
// (like a pipe) and refuses every write (like a full disk).
class TrickleDevice : public QIODevice {
public:
    explicit TrickleDevice(QByteArray data) : m_data(std::move(data)) {}
    bool isSequential() const override { return true; }
    // Stays 0 even while bytes are left, so a reader can't learn from it how much is still to
    // come.
    qint64 bytesAvailable() const override { return 0; }

protected:
    // Gives out at most seven bytes a call: 20 bytes asked for in one piece arrive as 7, 7 and 6,
    // and then 0 at the end. A reader has to loop until it has what it needs. The position never
    // passes the size, so the copied length can't become negative.
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 size = std::min({maxSize, qint64(7), qint64(m_data.size()) - m_pos});
        std::memcpy(data, m_data.constData() + m_pos, size_t(size));
        m_pos += size;
        return size;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_pos = 0;
};

// Caps the address space at what the process uses plus a margin for one
// scope, so that a read which allocates on a stored count fails with
// std::bad_alloc instead of passing unnoticed. Sanitizers reserve vast
// address space of their own: under them the cap is left off.
class AllocationCap {
public:
    explicit AllocationCap(rlim_t margin) {
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
        getrlimit(RLIMIT_AS, &m_saved);
        rlimit cap = m_saved;
        // Only the soft limit is lowered. The hard limit stays as it was, which is what lets the
        // destructor raise the soft one again without special rights.
        cap.rlim_cur = VirtualSize() + margin;
        // Remembers whether the cap took hold, so that the destructor restores only what was
        // really changed.
        m_active = setrlimit(RLIMIT_AS, &cap) == 0;
#else
        (void)margin;
#endif
    }
    ~AllocationCap() {
        if (m_active)
            setrlimit(RLIMIT_AS, &m_saved);
    }
    // A copy going out of scope would lift the cap while the first object still relies on it.
    AllocationCap(const AllocationCap&) = delete;
    AllocationCap& operator=(const AllocationCap&) = delete;

private:
    // Linux reports the size as text in kB. For "VmSize:   1234 kB" the seven characters of the
    // label are skipped, stoull passes over the blanks and stops at the unit, and the result is
    // 1234 * 1024 = 1263616 bytes.
    static rlim_t VirtualSize() {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmSize:", 0) == 0)
                return rlim_t(std::stoull(line.substr(7))) * 1024;
        return 0;
    }
    rlimit m_saved{};
    bool m_active = false;
};

// Runs the callback on a storing archive and returns the bytes it produced. Exceptions from the
// callback or from the flush reach the caller, which the range tests for long depend on.
QByteArray Store(const std::function<void(CArchive&)>& write) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        CArchive ar(&buffer, CArchive::store);
        write(ar);
        // An explicit flush throws when writing fails, while the one in the destructor keeps
        // quiet. The inner scope then ends the archive before the buffer is read.
        ar.Flush();
    }
    return buffer.data();
}

// The archive lives only for the duration of the callback, so objects that are read have to be
// owned, and checks on the archive made, inside it.
void Load(const QByteArray& bytes, const std::function<void(CArchive&)>& read) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    CArchive ar(&buffer, CArchive::load);
    read(ar);
}

void LoadSequential(const QByteArray& bytes, const std::function<void(CArchive&)>& read) {
    TrickleDevice device(bytes);
    device.open(QIODevice::ReadOnly);
    CArchive ar(&device, CArchive::load);
    read(ar);
}

// Reads the same bytes from a sized device and a sequential device.
void LoadEveryWay(const QByteArray& bytes, const std::function<void(CArchive&)>& read) {
    // The callback runs twice over the same bytes and must not depend on what the first run left
    // behind. A failed ASSERT inside it leaves only that run, and the second one still takes
    // place.
    Load(bytes, read);
    LoadSequential(bytes, read);
}

std::unique_ptr<CTestGroup> ReadGroup(CArchive& ar) {
    // ReadObject hands over a raw pointer that the caller has to free. Wrapping it at once keeps a
    // failing check from leaking the tree.
    return std::unique_ptr<CTestGroup>(static_cast<CTestGroup*>(ar.ReadObject(RUNTIME_CLASS(CTestGroup))));
}

// Builds a small tree with the awkward cases in it: Chinese text, a null element, a negative
// number and a nested group.
std::unique_ptr<CTestGroup> MakeTree() {
    auto root = std::make_unique<CTestGroup>();
    root->m_name = QString::fromUtf8("总部");
    root->m_items.push_back(std::make_unique<CTestItem>(1, "camera 1"));
    root->m_items.push_back(nullptr);
    auto child = std::make_unique<CTestGroup>();
    // 300 characters are too many for the one-byte length, so this name is stored behind the
    // prefix FF 2C 01.
    child->m_name = QString(300, QChar('x'));
    child->m_items.push_back(std::make_unique<CTestItem>(-7, QString::fromUtf8("大门")));
    root->m_groups.push_back(std::move(child));
    return root;
}

class ArchiveTest : public ::testing::Test {
protected:
    // Runs before each test, so in one process the same classes are registered repeatedly. That
    // has to be harmless, unlike a different class under a taken name.
    void SetUp() override { StaticInit::RegisterSerialClasses(kTestClasses); }
};

// ---- Values, strings, counts

TEST_F(ArchiveTest, FixedSizeValuesAreLittleEndian) {
    const QByteArray bytes = Store([](CArchive& ar) {
        // The last literal is a plain int and takes four bytes like int32_t. The double -0.25 is
        // 0xBFD0000000000000, so its low half, a zero DWORD, comes first in the expected bytes;
        // the qint64 is split in the same way.
        ar << int32_t(-2) << uint16_t(0x1234) << uint8_t(0xAB) << float(1.5f) << double(-0.25) << qint64(1) << 1;
    });
    const QByteArray expected = Bytes()
                                    .Dword(0xFFFFFFFE)
                                    .Word(0x1234)
                                    .Byte(0xAB)
                                    .Dword(0x3FC00000)
                                    .Dword(0)
                                    .Dword(0xBFD00000)
                                    .Dword(1)
                                    .Dword(0)
                                    .Dword(1);
    EXPECT_EQ(bytes.toHex(), expected.toHex());

    Load(bytes, [](CArchive& ar) {
        int32_t i = 0;
        uint16_t w = 0;
        uint8_t b = 0;
        float f = 0;
        double d = 0;
        qint64 q = 0;
        ar >> i >> w >> b >> f >> d >> q;
        EXPECT_EQ(i, -2);
        EXPECT_EQ(w, 0x1234);
        EXPECT_EQ(b, 0xAB);
        EXPECT_EQ(f, 1.5f);
        EXPECT_EQ(d, -0.25);
        EXPECT_EQ(q, 1);
    });
}

// long is the stored LONG and char a byte, whatever their sizes here; a long
// that its stored type cannot hold is an error, not a cut value.
TEST_F(ArchiveTest, LongAndCharTakeTheirStoredSizes) {
    const QByteArray bytes = Store([](CArchive& ar) {
        // Ten bytes in all: four for each long and one for each char. Where long has eight bytes,
        // writing it in its own size would give eighteen.
        ar << long(-2) << static_cast<unsigned long>(0xFFFFFFFFu) << 'A' << char(-1);
    });
    EXPECT_EQ(bytes.toHex(), "feffffffffffffff41ff");
    Load(bytes, [](CArchive& ar) {
        long l = 0;
        unsigned long u = 0;
        char a = 0;
        char b = 0;
        ar >> l >> u >> a >> b;
        EXPECT_EQ(l, -2);
        EXPECT_EQ(u, 0xFFFFFFFFu);
        EXPECT_EQ(a, 'A');
        EXPECT_EQ(b, char(-1));
        // Nothing may be left over, which shows that loading also took four bytes for each long.
        EXPECT_EQ(ar.Remaining(), 0);
    });
    // These two values lie one step outside the int32_t range, 2147483648 and -2147483649, and
    // exist only where long is wider than 32 bits.
    for (const long beyond : {long(INT32_MAX) + 1, long(INT32_MIN) - 1})
        EXPECT_THROW(Store([beyond](CArchive& ar) { ar << beyond; }), CArchiveException) << beyond;
    EXPECT_THROW(Store([](CArchive& ar) { ar << (1ul << 32); }), CArchiveException);
}

// Up to 254 the length is one byte. From 255 it is FF and a WORD, and from 0xFFFE it is FF, FFFF
// and a DWORD. The WORD form stops at 0xFFFD because 0xFFFE in that place marks a UTF-16 string.
TEST_F(ArchiveTest, StringLengthFormsAtEveryBoundary) {
    const struct {
        int length;
        QByteArray prefix;
    } cases[] = {
        {0, Bytes().Byte(0)},
        {254, Bytes().Byte(254)},
        {255, Bytes().Byte(0xFF).Word(255)},
        {0xFFFD, Bytes().Byte(0xFF).Word(0xFFFD)},
        {0xFFFE, Bytes().Byte(0xFF).Word(0xFFFF).Dword(0xFFFE)},
        {0x10000, Bytes().Byte(0xFF).Word(0xFFFF).Dword(0x10000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        // The letter takes one byte in the code page, so characters and stored bytes can be
        // counted alike.
        const QString text(c.length, QChar('a'));
        const QByteArray bytes = Store([&](CArchive& ar) { ar << text; });
        EXPECT_EQ(bytes.left(c.prefix.size()).toHex(), c.prefix.toHex());
        EXPECT_EQ(bytes.size(), c.prefix.size() + c.length);
        // The four extra bytes have to be readable afterwards, so a read that takes too much or
        // too little is noticed on both devices.
        LoadEveryWay(bytes + "tail", [&](CArchive& ar) {
            QString read;
            ar >> read;
            EXPECT_EQ(read, text);
            EXPECT_EQ(ar.ReadBytes(4), "tail");
        });
    }
}

TEST_F(ArchiveTest, ChineseTextIsStoredInTheCodePage) {
    const QString text = QString::fromUtf8("设备树");
    const QByteArray bytes = Store([&](CArchive& ar) { ar << text; });
    // The prefix counts bytes, not characters: three characters at two bytes each give 06.
    EXPECT_EQ(bytes.toHex(), QByteArray("06c9e8b1b8caf7"));
    Load(bytes, [&](CArchive& ar) {
        QString read;
        ar >> read;
        EXPECT_EQ(read, text);
    });
}

// A count fits in a WORD up to 0xFFFE, and from 0xFFFF on that value is the escape before a DWORD.
// Unlike in string lengths, 0xFFFE is an ordinary count here.
TEST_F(ArchiveTest, ListCountFormsAtEveryBoundary) {
    const struct {
        uint32_t count;
        QByteArray bytes;
    } cases[] = {
        {0, Bytes().Word(0)},
        {0xFFFE, Bytes().Word(0xFFFE)},
        {0xFFFF, Bytes().Word(0xFFFF).Dword(0xFFFF)},
        {0x12345678, Bytes().Word(0xFFFF).Dword(0x12345678)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        const QByteArray bytes = Store([&](CArchive& ar) { ar.WriteCount(c.count); });
        EXPECT_EQ(bytes.toHex(), c.bytes.toHex());
        // No elements follow, yet even 0x12345678 comes back. ReadCount by itself doesn't measure
        // the count against the bytes left, so that check belongs where the elements are read.
        Load(bytes, [&](CArchive& ar) { EXPECT_EQ(ar.ReadCount(), c.count); });
    }
}

// ---- Object records

TEST_F(ArchiveTest, ClassAndObjectIndicesAreSharedInOrderOfAppearance) {
    CTestItem a(1, "a");
    CTestItem b(2, "b");
    CTestItem c(3, "c");
    CTestGroup group;
    group.m_name = "g";
    // Classes and objects draw their indices from one counter that starts at 1, and null is a zero
    // WORD that uses up none. A known class is written as 0x8000 | index, so class 1 becomes
    // 0x8001. An object written before is reduced to its index, 5 for the group and 2 for the
    // first item, with no data after it.
    const QByteArray bytes = Store([&](CArchive& ar) {
        ar.WriteObject(&a);     // class 1, object 2
        ar.WriteObject(&b);     // object 3
        ar.WriteObject(&group); // class 4, object 5
        ar.WriteObject(&c);     // object 6
        ar.WriteObject(nullptr);
        ar.WriteObject(&group);
        ar.WriteObject(&a);
    });
    const QByteArray expected = Bytes()
                                    .NewClass("CTestItem")
                                    .Item(1, "a")
                                    .Word(0x8001)
                                    .Item(2, "b")
                                    .NewClass("CTestGroup")
                                    .Byte(1)
                                    .Text("g")
                                    .Word(0)
                                    .Word(0)
                                    .Word(0x8001)
                                    .Item(3, "c")
                                    .Word(0)
                                    .Word(5)
                                    .Word(2);
    EXPECT_EQ(bytes.toHex(), expected.toHex());
}

TEST_F(ArchiveTest, TreeRoundTripKeepsNullElements) {
    const auto tree = MakeTree();
    const QByteArray bytes = Store([&](CArchive& ar) { ar.WriteObject(tree.get()); });
    LoadEveryWay(bytes, [&](CArchive& ar) {
        const auto read = ReadGroup(ar);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->m_name, tree->m_name);
        ASSERT_EQ(read->m_items.size(), 2u);
        EXPECT_EQ(read->m_items[0]->m_text, "camera 1");
        // The null keeps its place in the list, so later elements don't move up.
        EXPECT_EQ(read->m_items[1], nullptr);
        ASSERT_EQ(read->m_groups.size(), 1u);
        const CTestGroup& child = *read->m_groups[0];
        EXPECT_EQ(child.m_name, tree->m_groups[0]->m_name);
        ASSERT_EQ(child.m_items.size(), 1u);
        EXPECT_EQ(child.m_items[0]->m_number, -7);
        EXPECT_EQ(child.m_items[0]->m_text, QString::fromUtf8("大门"));
        EXPECT_EQ(ar.Remaining(), 0);
    });
}

// Beyond index 0x7FFE classes and objects take the big tag: WORD 0x7FFF and a
// DWORD (0x80000000 | index for a class).
TEST_F(ArchiveTest, BigIndicesUseTheEscapeTag) {
    std::vector<std::unique_ptr<CTestItem>> items;
    // Item i becomes object i + 2, as the class takes index 1. The last item, i = 0x7FFF, is
    // therefore object 0x8001, and the next index goes to a new class.
    for (int i = 0; i < 0x8000; ++i) // class 1, objects 2..0x8001
        items.push_back(std::make_unique<CTestItem>(i, ""));
    CTestGroup first;  // class 0x8002, object 0x8003
    CTestGroup second; // class tag 0x80008002, object 0x8004
    const QByteArray bytes = Store([&](CArchive& ar) {
        ar.WriteObjectList(items);
        ar.WriteObject(&first);
        ar.WriteObject(&second);
        // These two lie on either side of the limit. 0x7FFE still fits the short tag, but 0x7FFF
        // is itself the escape value and has to be written as a WORD and a DWORD.
        ar.WriteObject(items[0x7FFD].get()); // object 0x7FFF
        ar.WriteObject(items[0x7FFC].get()); // object 0x7FFE
    });
    const QByteArray emptyGroup = Bytes().Byte(0).Word(0).Word(0);
    // Starts with the last item, whose class still has the short tag 0x8001. The first group
    // brings a full class record even though its index is large; only the second one needs the big
    // class tag.
    const QByteArray expectedTail = Bytes()
                                        .Word(0x8001)
                                        .Item(0x7FFF, "")
                                        .NewClass("CTestGroup")
                                        .Text(emptyGroup)
                                        .Word(0x7FFF)
                                        .Dword(0x80008002)
                                        .Text(emptyGroup)
                                        .Word(0x7FFF)
                                        .Dword(0x7FFF)
                                        .Word(0x7FFE);
    EXPECT_EQ(bytes.right(expectedTail.size()).toHex(), expectedTail.toHex());

    // Stops before the two references at the end, since reading an object a second time is
    // refused.
    Load(bytes, [&](CArchive& ar) {
        EXPECT_EQ(ar.ReadObjectList<CTestItem>().size(), 0x8000u);
        EXPECT_TRUE(ReadGroup(ar));
        EXPECT_TRUE(ReadGroup(ar));
    });
}

// Every object read has one owner, so a record that names an object read
// before cannot be given out again.
TEST_F(ArchiveTest, ReferenceToAnEarlierObjectFailsCleanly) {
    CTestItem item(1, "a");
    const QByteArray bytes = Store([&](CArchive& ar) {
        ar.WriteObject(&item);
        ar.WriteObject(&item);
    });
    // The second write adds only the WORD 2, the index of the item, because class 1 came first.
    EXPECT_EQ(bytes.right(2), QByteArray(Bytes().Word(2)));
    Load(bytes, [](CArchive& ar) {
        // The first object stays alive here, so the failure comes from the repeated reference and
        // not from an object that is already gone.
        std::unique_ptr<CObject> first(ar.ReadObject());
        EXPECT_TRUE(first);
        EXPECT_THROW(ar.ReadObject(), CArchiveException);
    });
}

// ---- Damaged input

TEST_F(ArchiveTest, TruncationAtEveryByteFailsCleanly) {
    const auto tree = MakeTree();
    const QByteArray bytes = Store([&](CArchive& ar) { ar.WriteObject(tree.get()); });
    // Starts with no bytes at all and stops one short of the full record, which would load. The
    // cuts thus fall inside tags, class names, lengths, counts and values alike.
    for (int size = 0; size < bytes.size(); ++size) {
        SCOPED_TRACE(size);
        LoadEveryWay(bytes.left(size), [](CArchive& ar) { EXPECT_THROW(ReadGroup(ar), CArchiveException); });
    }
}

TEST_F(ArchiveTest, MalformedRecordsFailCleanly) {
    const QByteArray item = Bytes().NewClass("CTestItem").Item(1, "a");
    // A count of 4294967280 with little or nothing behind it. It has to be refused before memory
    // is set aside for that many elements.
    const QByteArray huge = Bytes().Word(0xFFFF).Dword(0xFFFFFFF0);
    const struct {
        const char* name;
        QByteArray bytes;
        std::function<void(CArchive&)> read;
    } cases[] = {
        {"string length beyond the end", Bytes().Byte(0xFF).Word(0xFFFF).Dword(0xFFFFFFF0).Text("abc"),
         [](CArchive& ar) {
             QString text;
             ar >> text;
         }},
        {"string bytes beyond the end", Bytes().Byte(0xFF).Word(0xFFFF).Dword(0xFFFFFFF0).Text("abc"),
         [](CArchive& ar) { ar.ReadStringBytes(); }},
        {"UTF-16 string marker", Bytes().Byte(0xFF).Word(0xFFFE).Byte(1).Text("ab"),
         [](CArchive& ar) {
             // FF FFFE in place of a length announces UTF-16 text, which is refused rather than
             // read as a length of 65534.
             QString text;
             ar >> text;
         }},
        {"list count beyond the end", Bytes().Text(huge).Text(item),
         [](CArchive& ar) { ar.ReadObjectList<CTestItem>(); }},
        {"element count beyond the end", Bytes().Dword(0x7FFFFFFF).Text("abcd"),
         [](CArchive& ar) {
             int32_t count = 0;
             ar >> count;
             ar.CheckCount(uint64_t(count), 103);
         }},
        {"unknown class", Bytes().NewClass("CTestUnregistered"), [](CArchive& ar) { ar.ReadObject(); }},
        {"schema mismatch", Bytes().NewClass("CTestSchema3", 2), [](CArchive& ar) { ar.ReadObject(); }},
        {"class name too long", Bytes().Word(0xFFFF).Word(0).Word(0xFFFE).Text(QByteArray(100, 'C')),
         [](CArchive& ar) { ar.ReadObject(); }},
        {"empty class name", Bytes().Word(0xFFFF).Word(0).Word(0).Text("ab"), [](CArchive& ar) { ar.ReadObject(); }},
        {"class index never defined", Bytes().Word(0x8001).Item(1, "a"), [](CArchive& ar) { ar.ReadObject(); }},
        {"class index of an object", Bytes().Text(item).Word(0x8002).Item(1, "a"),
         [](CArchive& ar) {
             // This record is valid and is freed at once; it defines class 1 and object 2. The
             // next tag, 0x8002, then asks for index 2 as a class although it belongs to an
             // object.
             std::unique_ptr<CObject>(ar.ReadObject());
             ar.ReadObject();
         }},
        {"big class index never defined", Bytes().Word(0x7FFF).Dword(0x80000005), [](CArchive& ar) { ar.ReadObject(); }},
        {"object index never defined", Bytes().Word(0x0009), [](CArchive& ar) { ar.ReadObject(); }},
        {"wrong class in a typed list", Bytes().Word(1).Text(item),
         [](CArchive& ar) { ar.ReadObjectList<CTestGroup>(); }},
    };
    // 256 << 20 is 256 MiB, far below the nearly 4 GiB that the false lengths ask for. An early
    // allocation would throw std::bad_alloc, and EXPECT_THROW fails on an exception of another
    // type.
    const AllocationCap cap(256 << 20);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoadEveryWay(c.bytes, [&](CArchive& ar) { EXPECT_THROW(c.read(ar), CArchiveException); });
    }
}

// A crafted file of groups nested in groups must not exhaust the stack.
TEST_F(ArchiveTest, DeepNestingFailsCleanly) {
    Bytes bytes;
    // The first group has to carry the class record, so that the short tag 0x8001 is defined for
    // those that follow.
    bytes.NewClass("CTestGroup").Byte(0).Word(1);
    // Each round adds five bytes: a group with an empty name that announces one child group. The
    // input ends before the innermost child, so a reader without a depth limit would go 100001
    // calls deep before it met the end.
    for (int i = 0; i < 100000; ++i)
        bytes.Word(0x8001).Byte(0).Word(1);
    LoadEveryWay(bytes, [](CArchive& ar) { EXPECT_THROW(ReadGroup(ar), CArchiveException); });
}

// ---- Devices

TEST_F(ArchiveTest, LoadingLeavesTheDeviceAfterTheLastByteRead) {
    QBuffer buffer;
    buffer.setData(QByteArray(100, '\1'));
    buffer.open(QIODevice::ReadOnly);
    {
        CArchive ar(&buffer, CArchive::load);
        int32_t value = 0;
        ar >> value;
        // 100 bytes less the four of the int32_t.
        EXPECT_EQ(ar.Remaining(), 96);
    }
    // Looked at only once the archive is gone, so whatever it read ahead has to be given back to
    // the device by then.
    EXPECT_EQ(buffer.pos(), 4);
}

TEST_F(ArchiveTest, FileRoundTripAcrossTheBuffer) {
    TempProgramFolder folder;
    QFile file(folder.File("tree.cfg"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    std::vector<std::unique_ptr<CTestItem>> items;
    // The items alone come to some 229000 bytes and the string adds 100000 more, so records and
    // text have to cross the edges of any modest buffer on the way out and back.
    for (int i = 0; i < 20000; ++i)
        items.push_back(std::make_unique<CTestItem>(i, QString::number(i)));
    {
        CArchive ar(&file, CArchive::store);
        ar.WriteObjectList(items);
        ar << QString(100000, QChar('z'));
        // Has to come before the file is closed, as bytes still held by the archive couldn't be
        // written afterwards.
        ar.Flush();
    }
    file.close();

    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    CArchive ar(&file, CArchive::load);
    const auto read = ar.ReadObjectList<CTestItem>();
    ASSERT_EQ(read.size(), items.size());
    EXPECT_EQ(read.back()->m_text, "19999");
    QString big;
    ar >> big;
    EXPECT_EQ(big.size(), 100000);
    EXPECT_EQ(ar.Remaining(), 0);
}

TEST_F(ArchiveTest, FailedWritesThrowFromFlushOnly) {
    // Opening this Linux device works, but every write to it fails as on a full disk. QFile
    // buffers too, so the error shows only when the data are pushed through to the system.
    QFile full("/dev/full");
    ASSERT_TRUE(full.open(QIODevice::WriteOnly));
    TrickleDevice refusing({});
    refusing.open(QIODevice::WriteOnly);
    for (QIODevice* device : {static_cast<QIODevice*>(&full), static_cast<QIODevice*>(&refusing)}) {
        CArchive ar(device, CArchive::store);
        // The insertion itself must not throw; the data wait in the archive until the flush.
        ar << QString("data");
        EXPECT_THROW(ar.Flush(), CArchiveException);
        ar << int32_t(1); // the destructor's flush fails quietly
    }
}

TEST_F(ArchiveTest, RegistryRejectsASecondClassUnderATakenName) {
    // Name and schema equal those of the real class, so only the address tells the two apart. The
    // object is static, so a pointer to it would stay valid after the test.
    static const CRuntimeClass impostor = {"CTestItem", 0, nullptr};
    EXPECT_THROW(CClassRegistry::Register(&impostor), std::logic_error);
    // The refused registration must leave the first entry in place.
    EXPECT_EQ(CClassRegistry::Find("CTestItem"), RUNTIME_CLASS(CTestItem));
    EXPECT_EQ(CClassRegistry::Find("CTestUnregistered"), nullptr);
}

} // namespace
