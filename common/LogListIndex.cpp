#include "common/LogListIndex.h"

#include "common/SafeFile.h"

#include <QDir>
#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

namespace {
constexpr qint64 kRecordSize = sizeof(SYSLOG_RECORD);
constexpr int kMaxIndexFiles = 100000;

// Texts compare byte by byte as unsigned characters up to the first NUL.
int CompareText(const char* a, const char* b, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
        if (x == 0)
            return 0;
    }
    return 0;
}

int CompareByColumn(const SYSLOG_RECORD& a, const SYSLOG_RECORD& b, int column) {
    switch (column) {
    case 0:
        return CompareText(a.time, b.time, sizeof a.time);
    case 1:
        return CompareText(a.name, b.name, sizeof a.name);
    case 2:
        return static_cast<int8_t>(a.channel) - static_cast<int8_t>(b.channel);
    case 3:
        return CompareText(a.user, b.user, sizeof a.user);
    default:
        return CompareText(a.text, b.text, sizeof a.text);
    }
}
} // namespace

CLogListIndex::CLogListIndex(QString folder) : m_folder(std::move(folder)) {}

CLogListIndex::~CLogListIndex() { DeleteIndexFile(); }

void CLogListIndex::CloseHandles() {
    m_write.close();
    m_read.close();
}

void CLogListIndex::DeleteIndexFile() {
    CloseHandles();
    if (!m_szPath.isEmpty())
        QFile::remove(m_szPath);
    m_nCount = 0;
    m_nCurPage = 0;
}

bool CLogListIndex::CreateIndexFile() {
    DeleteIndexFile();
    const QDir folder(m_folder.isEmpty() ? QDir::currentPath() : m_folder);
    for (int n = 0; n < kMaxIndexFiles; ++n) {
        m_szPath = folder.filePath(QStringLiteral("logindex%1").arg(n));
        m_write.setFileName(m_szPath);
        if (m_write.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            m_write.close();
            return true;
        }
    }
    m_szPath.clear();
    return false;
}

bool CLogListIndex::OpenForRead() {
    CloseHandles();
    m_read.setFileName(m_szPath);
    return !m_szPath.isEmpty() && m_read.open(QIODevice::ReadOnly);
}

bool CLogListIndex::ReadNext(SYSLOG_RECORD& record) {
    if (!m_read.isOpen())
        return false;
    return m_read.read(reinterpret_cast<char*>(&record), kRecordSize) == kRecordSize;
}

int CLogListIndex::PageCount() const {
    if (m_nPageSize <= 0)
        return 0;
    return m_nCount / m_nPageSize + (m_nCount % m_nPageSize ? 1 : 0);
}

bool CLogListIndex::SeekPage(unsigned page) {
    if (!m_read.isOpen() || page >= static_cast<unsigned>(std::max(PageCount(), 0)))
        return false;
    if (!m_read.seek(qint64(page) * m_nPageSize * kRecordSize))
        return false;
    m_nCurPage = static_cast<int>(page);
    return true;
}

bool CLogListIndex::SortRecords(int column, bool ascending) {
    if (!m_read.isOpen() || !m_read.seek(0))
        return false;
    const QByteArray bytes = m_read.readAll();
    const size_t count = static_cast<size_t>(bytes.size() / kRecordSize);
    const auto* records = reinterpret_cast<const SYSLOG_RECORD*>(bytes.constData());

    std::vector<uint32_t> order(count);
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        const int c = CompareByColumn(records[a], records[b], column);
        return ascending ? c < 0 : c > 0;
    });

    QByteArray sorted(static_cast<qsizetype>(count * kRecordSize), Qt::Uninitialized);
    for (size_t i = 0; i < count; ++i)
        std::memcpy(sorted.data() + i * kRecordSize, &records[order[i]], kRecordSize);

    const qint64 position = m_read.pos();
    m_read.close();
    const bool saved = SafeFile::SaveBytes(m_szPath, sorted);
    // The saved file is a new one: read on from it (or from the old one).
    m_read.setFileName(m_szPath);
    if (!m_read.open(QIODevice::ReadOnly))
        return false;
    m_read.seek(position);
    return saved;
}
