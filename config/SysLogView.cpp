/*
 * Shows the log files as a tree and the records of a chosen leaf in sorted pages. Refresh lists
 * the files and builds m_nodes; Select opens m_index over the file of a Records node, and paging,
 * sorting and the export of a kind then work on that index. The root export bypasses it and reads
 * the files one after the other. Nodes point to parents and files by position, so node numbers
 * from before a Refresh must not be used after it. Opening the index and the root export hold the
 * writer's lock.
 */
#include "config/SysLogView.h"

#include "common/CurrentUser.h"
#include "common/Lang.h"
#include "common/SafeFile.h"
#include "common/SysLogWriter.h"
#include "common/TextCodec.h"

#include <QFile>
#include <cstring>

namespace {
// Positions in a log file name: characters 0 to 9 are the date, 10 is skipped, and 11 to 14 tell
// files of one date apart.
constexpr int kDateLength = 10;
constexpr int kSequenceStart = 11;
constexpr int kSequenceLength = 4;
constexpr unsigned kRootText = 300;
constexpr unsigned kPagerText = 173;
constexpr unsigned kHeaderTexts[] = {295, 296, 297, 298, 299};
constexpr unsigned kSystemParamRight = 13;

struct KIND {
    unsigned text;
    int filter;
};
constexpr KIND kKinds[] = {{302, CSysLogView::kAlarmFilter},
                           {303, CSysLogView::kConnectionFilter},
                           {413, CSysLogView::kAbnormalExitFilter}};

// strnlen stops at the first zero or at the end of the field, so a completely filled field without
// a terminator is not read beyond its size.
QString Field(const char* field, size_t size) { return TextCodec::Decode(QByteArray(field, int(strnlen(field, size)))); }
template <size_t N> QString Field(const char (&field)[N]) { return Field(field, N); }

QByteArray Encoded(const QString& text) { return TextCodec::Encode(text); }

// A partial write counts as a failure.
bool WriteBlock(QIODevice& out, const QByteArray& block) { return out.write(block) == block.size(); }

// The column headers in the code page followed by ": ".
std::vector<QByteArray> EncodedHeaders()
{
    std::vector<QByteArray> headers;
    for (const QString& header : CSysLogView::Headers())
        headers.push_back(Encoded(header) + ": ");
    return headers;
}

template <size_t N> void AppendField(QByteArray& out, const char (&field)[N])
{
    out.append(field, qsizetype(strnlen(field, N)));
}

// Appends one exported record: its number, then each column's header and
// the field's own code-page text.
void AppendBlock(QByteArray& out, const std::vector<QByteArray>& headers, int number, const SYSLOG_RECORD& record,
                 int channel)
{
    out.append("NO:").append(QByteArray::number(number)).append("\r\n");
    out.append(headers[0]);
    AppendField(out, record.time);
    out.append("\r\n").append(headers[1]);
    AppendField(out, record.name);
    out.append("\r\n").append(headers[2]).append(QByteArray::number(channel)).append("\r\n").append(headers[3]);
    AppendField(out, record.user);
    out.append("\r\n").append(headers[4]);
    AppendField(out, record.text);
    out.append("\r\n\r\n");
}

constexpr qsizetype kExportChunk = 1 << 20;

// Writes the buffer once it holds a chunk (or always, at the end).
bool Flush(QIODevice& out, QByteArray& buffer, bool always)
{
    if (!always && buffer.size() < kExportChunk)
        return true;
    const bool written = WriteBlock(out, buffer);
    // Emptied after a failed write too, so the buffer does not grow through the rest of an export.
    buffer.clear();
    return written;
}

// The filters whose records a kind node stands for when it is deleted.
std::vector<int> DeleteFilters(int filter)
{
    // The alarm node stands for a second filter as well; DeleteSelected makes one deletion pass
    // for each filter returned.
    if (filter == CSysLogView::kAlarmFilter)
        return {filter, SYSLOG_DISK + 1};
    return {filter};
}

// Holds the writer's lock for a scope and releases it on every way out, exceptions included.
// Copying is barred because a copy would unlock a second time.
class CWriterLock {
public:
    explicit CWriterLock(CSysLogWriter& writer) : m_writer(writer) { m_writer.Lock(); }
    ~CWriterLock() { m_writer.Unlock(); }
    CWriterLock(const CWriterLock&) = delete;
    CWriterLock& operator=(const CWriterLock&) = delete;

private:
    CSysLogWriter& m_writer;
};
} // namespace

// The writer is kept by reference and must outlive the view.
CSysLogView::CSysLogView(CSysLogWriter& writer, QString indexFolder) : m_writer(writer), m_index(std::move(indexFolder))
{
    m_index.SetPageSize(kPageSize);
}

QStringList CSysLogView::Headers()
{
    QStringList headers;
    for (unsigned text : kHeaderTexts)
        headers << GetLangString(text);
    return headers;
}

QStringList CSysLogView::Cells(const SYSLOG_RECORD& record)
{
    // The order must match kHeaderTexts. The channel byte is read as signed and counted from 1: 0
    // shows as 1, and 0xFF is -1 and shows as 0.
    return {Field(record.time), Field(record.name), QString::number(int(int8_t(record.channel)) + 1),
            Field(record.user), Field(record.text)};
}

int CSysLogView::AddNode(SYSLOG_NODE::Kind kind, const QString& text, int parent, int file, int filter)
{
    m_nodes.push_back({kind, text, parent, file, filter});
    // Callers keep the position, not a reference, since a later push_back may move the nodes.
    return int(m_nodes.size()) - 1;
}

void CSysLogView::AddKindNodes(int parent, int file)
{
    for (const KIND& kind : kKinds)
        AddNode(SYSLOG_NODE::Kind::Records, GetLangString(kind.text), parent, file, kind.filter);
}

const CSysLogFile* CSysLogView::File(int index) const
{
    // Out of range gives null, which covers the -1 of nodes that stand for no single file.
    return index >= 0 && index < int(m_files.size()) ? m_files[size_t(index)].get() : nullptr;
}

void CSysLogView::Refresh()
{
    m_index.DeleteIndexFile();
    m_selected = -1;
    m_nodes.clear();
    m_files.clear();
    // The root must be added first: Export and DefaultExportName recognise it by position 0.
    AddNode(SYSLOG_NODE::Kind::Root, GetLangString(kRootText), -1);
    m_writer.ListLogFiles(m_files);
    int dateNode = -1;
    for (size_t i = 0; i < m_files.size(); ++i) {
        const QString name = m_files[i]->Name();
        const QString date = name.left(kDateLength);
        // Compares with the latest date node only, so files of one date share a node only when
        // they are listed next to each other.
        if (dateNode < 0 || m_nodes[size_t(dateNode)].text != date) {
            size_t sameDate = i + 1;
            while (sameDate < m_files.size() && m_files[sameDate]->Name().startsWith(date))
                ++sameDate;
            // A date with a single file stands for that file itself, otherwise it holds -1 and
            // gets File nodes. For files dated A, A, B the counts are 2 and 1: A gets two File
            // nodes, while B carries file 2 and its kinds hang directly on it.
            dateNode = AddNode(SYSLOG_NODE::Kind::Date, date, 0, sameDate - i == 1 ? int(i) : -1);
        }
        int fileNode = dateNode;
        if (m_nodes[size_t(dateNode)].file < 0)
            fileNode = AddNode(SYSLOG_NODE::Kind::File, name.mid(kSequenceStart, kSequenceLength), dateNode, int(i));
        AddKindNodes(fileNode, int(i));
    }
}

void CSysLogView::Select(int node)
{
    // Dropped before the checks, so choosing a node without records leaves no index of the
    // previous one.
    m_index.DeleteIndexFile();
    m_selected = node >= 0 && node < int(m_nodes.size()) ? node : -1;
    if (m_selected < 0)
        return;
    const SYSLOG_NODE& selected = m_nodes[size_t(m_selected)];
    const CSysLogFile* file = File(selected.file);
    if (selected.kind != SYSLOG_NODE::Kind::Records || !file)
        return;
    {
        // The inner block ends the lock once the index is open, before the sorting starts.
        CWriterLock lock(m_writer);
        const int filter = selected.filter;
        m_index.OpenOver(file->Path(), [filter](uint8_t type) { return CSysLogFile::Selects(type, filter); });
    }
    SortByTime();
}

void CSysLogView::ShowFirstPage() { m_index.SeekPage(0); }

void CSysLogView::SortByTime()
{
    // Column 0 is the time and false sorts descending, so the latest records come first.
    m_index.SortRecords(0, false);
    ShowFirstPage();
}

void CSysLogView::SortByColumn(int column)
{
    // A new column starts ascending and the same column again flips: 2, 2, 3 sorts up, down, up.
    m_ascending = column == m_sortColumn ? !m_ascending : true;
    m_sortColumn = column;
    m_index.SortRecords(column, m_ascending);
    ShowFirstPage();
}

std::vector<SYSLOG_RECORD> CSysLogView::Page(int page)
{
    std::vector<SYSLOG_RECORD> rows;
    // A negative page is caught before the cast, which would turn it into a huge number.
    if (page < 0 || !m_index.SeekPage(unsigned(page)))
        return rows;
    SYSLOG_RECORD record;
    while (int(rows.size()) < kPageSize && m_index.ReadNext(record))
        rows.push_back(record);
    return rows;
}

SYSLOG_PAGER CSysLogView::Pager() const
{
    SYSLOG_PAGER pager;
    const int pages = PageCount();
    const int page = CurrentPage();
    if (pages > 1) {
        // With three pages, page 0 allows only next and last, page 2 only first and prev, and page
        // 1 all four.
        pager.first = pager.prev = page > 0;
        pager.next = pager.last = page < pages - 1;
        pager.go = true;
    }
    // Pages count from 0 inside and from 1 on screen; 0 is shown when there are none.
    pager.shownPage = pages > 0 ? page + 1 : 0;
    pager.label = FormatLangString(kPagerText, pager.shownPage, pages, RecordCount());
    return pager;
}

QString CSysLogView::DefaultExportName() const
{
    if (m_selected < 0)
        return QString();
    const SYSLOG_NODE& node = m_nodes[size_t(m_selected)];
    // Only a node two levels below the root gets its parent's text, the date, in front. The root
    // has parent -1 and is caught by the first test.
    if (node.parent >= 0 && m_nodes[size_t(node.parent)].parent == 0)
        return m_nodes[size_t(node.parent)].text + QLatin1Char('_') + node.text;
    return node.text;
}

bool CSysLogView::WriteKindExport(QIODevice& out)
{
    // The export reads through the same index as the shown page, so the position is noted here and
    // restored afterwards.
    const int page = m_index.CurrentPage();
    const std::vector<QByteArray> headers = EncodedHeaders();
    bool written = true;
    QByteArray buffer;
    buffer.reserve(kExportChunk + 1024);
    SYSLOG_RECORD record;
    int number = 0;
    m_index.SeekPage(0);
    while (m_index.ReadNext(record)) {
        AppendBlock(buffer, headers, number++, record, int(int8_t(record.channel)) + 1);
        // Flush stands on the left so that it runs even after a failure; the other way round, &&
        // would skip it and the buffer would keep growing.
        written = Flush(out, buffer, false) && written;
    }
    m_index.SeekPage(unsigned(page));
    return Flush(out, buffer, true) && written;
}

bool CSysLogView::WriteRootExport(QIODevice& out)
{
    const std::vector<QByteArray> headers = EncodedHeaders();
    bool written = true;
    QByteArray buffer;
    int number = 1;
    std::vector<std::unique_ptr<CSysLogFile>> files;
    // Held from the listing to the last read, so the list and the contents belong together.
    CWriterLock lock(m_writer);
    m_writer.ListLogFiles(files);
    for (const auto& file : files) {
        QFile log(file->Path());
        if (!log.open(QIODevice::ReadOnly))
            continue;
        SYSLOG_RECORD record;
        // Records are read as raw bytes of fixed size; a shorter remainder ends the file and is
        // not exported.
        while (log.read(reinterpret_cast<char*>(&record), sizeof record) == sizeof record) {
            AppendBlock(buffer, headers, number++, record, int(int8_t(record.channel)));
            written = Flush(out, buffer, false) && written;
        }
    }
    return Flush(out, buffer, true) && written;
}

bool CSysLogView::Export(const QString& path)
{
    if (m_selected < 0)
        return false;
    return SafeFile::Save(path, [this](QIODevice& out) {
        return m_selected == 0 ? WriteRootExport(out) : WriteKindExport(out);
    });
}

// Either right is enough. The caller has to ask, since DeleteSelected goes by the selection alone.
bool CSysLogView::MayDelete(const CURRENT_USER& user) { return user.rights[0] || user.rights[kSystemParamRight]; }

void CSysLogView::DeleteSelected()
{
    if (m_selected < 0)
        return;
    // A copy, taken before Refresh clears m_nodes.
    const SYSLOG_NODE node = m_nodes[size_t(m_selected)];
    // The index lies over a log file, so it goes before that file is changed or removed.
    m_index.DeleteIndexFile();
    if (node.kind == SYSLOG_NODE::Kind::Root) {
        m_writer.DeleteAllLogs();
    } else if (node.kind == SYSLOG_NODE::Kind::Records) {
        // File cannot return null here, because AddKindNodes gives every Records node the position
        // of a listed file.
        for (int filter : DeleteFilters(node.filter))
            m_writer.DeleteLogFile(*File(node.file), filter);
    } else if (node.file >= 0) {
        m_writer.DeleteLogFile(*File(node.file), 0);
    } else {
        for (const SYSLOG_NODE& child : m_nodes)
            if (child.parent == m_selected && child.kind == SYSLOG_NODE::Kind::File)
                m_writer.DeleteLogFile(*File(child.file), 0);
    }
    // Rebuilds the tree from the files that remain and clears the selection, since the old
    // positions no longer fit.
    Refresh();
}
