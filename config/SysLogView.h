#pragma once

#include "common/LogListIndex.h"
#include "common/SysLogFile.h"
#include "common/SysLogRecord.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class CSysLogWriter;
class QIODevice;
struct CURRENT_USER;

// One node of the log viewer's tree: the root, a date, a file of a date
// with several files, and three kind nodes under each file.
struct SYSLOG_NODE {
    enum class Kind { Root, Date, File, Records };
    Kind kind = Kind::Root;
    QString text;
    int parent = -1;
    int file = -1;   // the listed file the node stands for (Date of one file, File, Records)
    int filter = 0;  // Records: the kind filter (1 connection, 2 alarm, 5 abnormal exit)
};

// What the pager shows: the buttons' states, the page number and the label.
struct SYSLOG_PAGER {
    bool first = false, prev = false, next = false, last = false, go = false;
    int shownPage = 0; // counted from 1, 0 without pages
    QString label;
};

// The system-log viewer without its window: the tree of the log folder's
// files, the records of the selected kind node in a paged index sorted by
// a column, export to a text file and deletion. The records are copied
// into the index under the writer's lock. GUI thread.
class CSysLogView {
public:
    static constexpr int kPageSize = 30;
    static constexpr int kColumns = 5;
    // Kind filters: connection, alarm (alarm and disk records), abnormal exit.
    static constexpr int kConnectionFilter = 1;
    static constexpr int kAlarmFilter = 2;
    static constexpr int kAbnormalExitFilter = 5;

    // The index file is made in indexFolder (empty: the working folder).
    explicit CSysLogView(CSysLogWriter& writer, QString indexFolder = QString());

    // Lists the log files again and rebuilds the tree; nothing is selected.
    void Refresh();
    const std::vector<SYSLOG_NODE>& Nodes() const { return m_nodes; }
    const CSysLogFile* File(int index) const;

    // Selects a node; a kind node fills the index with its records, newest
    // first, on page 0. Any other node leaves the index empty.
    void Select(int node);
    int Selected() const { return m_selected; }

    int RecordCount() const { return m_index.Count(); }
    int PageCount() const { return m_index.PageCount(); }
    int CurrentPage() const { return m_index.CurrentPage(); }
    // The records of a page; empty and nothing changed when there is no
    // such page.
    std::vector<SYSLOG_RECORD> Page(int page);
    SYSLOG_PAGER Pager() const;

    // A click on a column header: the same column again reverses the
    // order, another one sorts ascending by it. Shows page 0 afterwards.
    void SortByColumn(int column);
    // Back to the time order, newest first.
    void SortByTime();

    // The export file name offered for the selected node.
    QString DefaultExportName() const;
    // Writes the selection as text: every record of a kind node in the
    // shown order from its first page (blocks numbered from 0, the cells as
    // the list shows them, texts whole), or for the root every record of
    // every log file (blocks numbered from 1, the channel as stored). The
    // page shown stays. False when nothing is selected or the file cannot
    // be written.
    bool Export(const QString& path);

    // Only the administrator and holders of right 13 may delete.
    static bool MayDelete(const CURRENT_USER& user);
    // Deletes what the selected node stands for: the root every log file,
    // a date its files, a file itself, a kind node the records of its kinds
    // (the alarm node both alarm and disk records). Then refreshes.
    void DeleteSelected();

    // The list's cells of a record: time, object, channel + 1, user, event.
    static QStringList Cells(const SYSLOG_RECORD& record);
    static QStringList Headers();

private:
    int AddNode(SYSLOG_NODE::Kind kind, const QString& text, int parent, int file = -1, int filter = 0);
    void AddKindNodes(int parent, int file);
    void ShowFirstPage();
    bool WriteKindExport(QIODevice& out);
    bool WriteRootExport(QIODevice& out);

    CSysLogWriter& m_writer;
    CLogListIndex m_index;
    std::vector<std::unique_ptr<CSysLogFile>> m_files;
    std::vector<SYSLOG_NODE> m_nodes;
    int m_selected = -1;
    int m_sortColumn = 0;
    bool m_ascending = true;
};
