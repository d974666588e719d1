/*
 * Holds search results in a file of fixed-size records and serves them by page in a sortable
 * order. Create opens the file, AddRecord appends to it, and FinishWrite must close it and reopen
 * it for reading before the page, read and sort methods work. Sorting leaves the file as it is:
 * m_order maps each shown position to a record number, and an empty m_order means file order.
 * m_writeLock covers the writing file, while the reading methods take no lock.
 */
#include "storage/FileListIndex.h"

#include "common/DescriptorIo.h"
#include "common/TextCodec.h"

#include <QDir>
#include <algorithm>
#include <climits>
#include <cstring>

namespace {

constexpr int64_t kRecordSize = sizeof(FILE_SEARCH_RECORD);
constexpr int kMaxIndexFiles = 100000;
constexpr int64_t kReadBlockRecords = 4096;
constexpr size_t kNameSize = sizeof(FILE_SEARCH_RECORD::server);

// Flipping the sign bit lets unsigned comparison order signed values: -1 becomes
// 0x7FFFFFFFFFFFFFFF, just below 0, which becomes 0x8000000000000000.
uint64_t OrderedSigned(int64_t value) {
    return static_cast<uint64_t>(value) ^ (uint64_t(1) << 63);
}

// Eight bytes of a name from skip on as a number in byte order (zero after
// the name's end).
uint64_t NameWord(const char* name, size_t skip) {
    // The first byte goes into the highest position, so comparing numbers compares the text: "ab"
    // gives 0x6162000000000000. The lowest byte is nonzero only when all eight bytes were present.
    uint64_t word = 0;
    for (size_t i = skip; i < std::min(skip + 8, kNameSize); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c == 0)
            break;
        word |= uint64_t(c) << (8 * (7 - (i - skip)));
    }
    return word;
}

uint64_t KeyOf(const FILE_SEARCH_RECORD& record, int column) {
    switch (column) {
    case 1:
        return 0; // from the names, once their shared start is known
    case 2:
        return OrderedSigned(record.channel);
    case 3:
        return OrderedSigned(record.size);
    case 4:
        return OrderedSigned(record.start);
    default:
        return OrderedSigned(record.end);
    }
}

// Two names from the byte from on (a name whose word ends below the last
// byte has no rest).
int CompareRest(const char* a, const char* b, size_t from) {
    // Without the test, the unsigned subtraction would wrap to a huge length.
    return from >= kNameSize ? 0 : TextCodec::CompareFields(a + from, b + from, kNameSize - from);
}

struct SortKey {
    uint64_t key;
    uint32_t number;
};

// The length of the start that every name shares; it orders nothing.
size_t SharedStart(const std::vector<char>& names) {
    const size_t count = names.size() / kNameSize;
    if (count == 0)
        return 0;
    const char* first = names.data();
    // Starts with the whole first name and shrinks at each mismatch: "cam01" and "cam02" share 4
    // bytes, so their sort words begin at the digit that differs.
    size_t shared = strnlen(first, kNameSize);
    for (size_t i = 1; i < count && shared > 0; ++i)
        shared = size_t(std::mismatch(first, first + shared, names.data() + i * kNameSize).first - first);
    return shared;
}

} // namespace

CFileListIndex::CFileListIndex(QString folder) : m_folder(std::move(folder)) {}

CFileListIndex::~CFileListIndex() {
    DeleteIndexFile();
}

void CFileListIndex::DeleteIndexFile() {
    {
        std::lock_guard lock(m_writeLock);
        m_write.close();
    }
    m_read.close();
    if (!m_path.isEmpty())
        QFile::remove(m_path);
    m_path.clear();
    m_order.clear();
    m_count = 0;
    m_page = 0;
    m_position = 0;
}

bool CFileListIndex::Create(bool remote, int kind, const QByteArray& address, uint16_t port,
                            const QByteArray& user, const QByteArray& password) {
    DeleteIndexFile();
    m_remote = remote;
    m_kind = kind;
    m_address = remote ? address : QByteArray();
    m_port = remote ? port : 0;
    m_user = remote ? user : QByteArray();
    m_password = remote ? password : QByteArray();
    const QDir folder(m_folder.isEmpty() ? QDir::currentPath() : m_folder);
    std::lock_guard lock(m_writeLock);
    // Takes the first name that opens. m_path is set only then, so after a failed Create there is
    // no file for DeleteIndexFile to remove.
    for (int n = 0; n < kMaxIndexFiles; ++n) {
        m_write.setFileName(folder.filePath(QStringLiteral("fileindex%1").arg(n)));
        if (m_write.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            m_path = m_write.fileName();
            return true;
        }
    }
    return false;
}

bool CFileListIndex::AddRecord(const FILE_SEARCH_RECORD& record) {
    std::lock_guard lock(m_writeLock);
    if (!m_write.isOpen() || m_count == INT_MAX)
        return false;
    if (m_write.write(reinterpret_cast<const char*>(&record), kRecordSize) != kRecordSize)
        return false;
    ++m_count;
    return true;
}

bool CFileListIndex::FinishWrite() {
    {
        std::lock_guard lock(m_writeLock);
        if (!m_write.isOpen())
            return false;
        // Buffered data may fail to reach the file only now, so the result is taken before
        // closing, and a failure leaves the list unreadable.
        const bool flushed = m_write.flush();
        m_write.close();
        if (!flushed)
            return false;
    }
    m_read.close();
    m_order.clear();
    m_position = 0;
    m_page = 0;
    m_read.setFileName(m_path);
    return m_read.open(QIODevice::ReadOnly);
}

int CFileListIndex::GetPageCount() const {
    if (m_pageSize <= 0)
        return 0;
    // 45 records at 20 a page make 2 full pages and a third with 5.
    return m_count / m_pageSize + (m_count % m_pageSize ? 1 : 0);
}

bool CFileListIndex::SetPage(int page) {
    if (!m_read.isOpen() || page < 0 || page >= GetPageCount())
        return false;
    m_position = int64_t(page) * m_pageSize;
    m_page = page;
    return true;
}

bool CFileListIndex::ReadAt(int64_t position, FILE_SEARCH_RECORD& record) const {
    if (!m_read.isOpen() || position < 0 || position >= m_count)
        return false;
    // Positions count shown rows; after a sort they must be translated to the record's place in
    // the file.
    const int64_t number = m_order.empty() ? position : m_order[size_t(position)];
    return ReadAllAt(m_read.handle(), reinterpret_cast<char*>(&record), kRecordSize, number * kRecordSize);
}

bool CFileListIndex::ReadNext(FILE_SEARCH_RECORD& record) {
    // The position is not bound to a page: reading runs on from the start set by SetPage to the
    // last record.
    if (!ReadAt(m_position, record))
        return false;
    ++m_position;
    return true;
}

bool CFileListIndex::ReadRecord(int row, FILE_SEARCH_RECORD& record) const {
    // The row limit keeps a read from running into the next page; ReadAt refuses rows after the
    // last record, such as row 5 of page 2 with 45 records at 20 a page.
    if (row < 0 || row >= m_pageSize)
        return false;
    return ReadAt(int64_t(m_page) * m_pageSize + row, record);
}

bool CFileListIndex::SortByColumn(int column, bool ascending) {
    if (!m_read.isOpen())
        return false;
    const auto count = size_t(m_count);
    // Keys are gathered in file order, so keys[n] belongs to record n. m_order is not touched
    // until the sort is done, so a failed read keeps the order shown.
    std::vector<SortKey> keys(count);
    std::vector<char> names(column == 1 ? count * kNameSize : 0);
    std::vector<FILE_SEARCH_RECORD> block(kReadBlockRecords);
    for (size_t first = 0; first < count; first += kReadBlockRecords) {
        const size_t records = std::min<size_t>(kReadBlockRecords, count - first);
        if (!ReadAllAt(m_read.handle(), reinterpret_cast<char*>(block.data()), records * kRecordSize,
                       int64_t(first) * kRecordSize))
            return false;
        for (size_t i = 0; i < records; ++i) {
            keys[first + i] = {KeyOf(block[i], column), uint32_t(first + i)};
            if (column == 1)
                std::memcpy(&names[(first + i) * kNameSize], block[i].server, kNameSize);
        }
    }
    // Names with a long common start would all give the same first word; skipping that start lets
    // most comparisons end at the number.
    const size_t skip = column == 1 ? SharedStart(names) : 0;
    if (column == 1)
        for (SortKey& key : keys)
            key.key = NameWord(&names[key.number * kNameSize], skip);
    // Equal keys keep the order shown until now.
    if (!m_order.empty()) {
        // The keys are put in shown order first, and the stable sort then preserves it among
        // equals: sorting by size and then by channel leaves each channel's files in size order.
        std::vector<SortKey> shown(count);
        for (size_t i = 0; i < count; ++i)
            shown[i] = keys[m_order[i]];
        keys.swap(shown);
    }
    const auto less = [&](const SortKey& a, const SortKey& b) {
        if (a.key != b.key)
            return a.key < b.key;
        // A zero lowest byte means the name ended within the word, so equal words are equal names
        // and the rest need not be compared.
        return column == 1 && (a.key & 0xFF) != 0 &&
               CompareRest(names.data() + a.number * kNameSize, names.data() + b.number * kNameSize,
                           skip + 8) < 0;
    };
    if (ascending)
        std::stable_sort(keys.begin(), keys.end(), less);
    else
        std::stable_sort(keys.begin(), keys.end(),
                         [&](const SortKey& a, const SortKey& b) { return less(b, a); });
    m_order.resize(count);
    for (size_t i = 0; i < count; ++i)
        m_order[i] = keys[i].number;
    // ReadNext starts again at the first row, while m_page stays, so ReadRecord shows the same
    // page number in the new order.
    m_position = 0;
    return true;
}
