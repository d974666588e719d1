#pragma once

#include <QString>
#include <QStringList>

// The recordings to resume when their cameras link again: entries
// "address+channel+bits" that the main window writes before it reopens a
// server's streams and that the channels take at their next link. GUI
// thread.
class CRecordRestartList {
public:
    void Add(const QString& address, int channel, int reasons);
    // Removes the first entry that begins with prefix and returns it; empty
    // when none does.
    QString Take(const QString& prefix);

private:
    QStringList m_entries;
};
