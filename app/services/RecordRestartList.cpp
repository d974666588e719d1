/*
 * Keeps restart entries as text in the order they were added, and Take searches from the front, so
 * the oldest match leaves first.
 */
#include "app/services/RecordRestartList.h"

void CRecordRestartList::Add(const QString& address, int channel, int reasons) {
    m_entries.append(QStringLiteral("%1+%2+%3").arg(address).arg(channel).arg(reasons));
}

// The prefix should end in a plus sign, since "host+1" also begins "host+12+4".
QString CRecordRestartList::Take(const QString& prefix) {
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].startsWith(prefix))
            return m_entries.takeAt(i);
    }
    return {};
}
