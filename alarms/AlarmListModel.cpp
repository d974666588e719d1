/*
 * Feeds the alarm list to Qt views and handles its acknowledgement. Add puts new rows at index 0
 * and trims the end, so the oldest alarms go first. Every insertion and removal is bracketed by
 * Qt's begin and end calls, which keep attached views and persistent indexes in step with m_rows.
 */
#include "alarms/AlarmListModel.h"

#include "common/Lang.h"
#include "common/LangBuiltinStrings.h"
#include "common/LangFormat.h"
#include "common/SysLogWriter.h"
#include "model/RecGroup.h"
#include "model/SysParam.h"

namespace {

constexpr uint8_t kLogOperator = 2;
// Indexed by column, so the order must follow CAlarmListModel::Column.
constexpr unsigned kHeadings[] = {465, 295, 299}; // "报警信息", "时间", "事件描述"

} // namespace

int CAlarmListModel::rowCount(const QModelIndex& parent) const {
    // A table has no child rows, so any valid parent reports 0.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int CAlarmListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant CAlarmListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return {};
    const Row& row = m_rows[size_t(index.row())];
    switch (index.column()) {
    case kSource: return row.source;
    case kTime: return row.time;
    case kDescription: return row.description;
    default: return {};
    }
}

QVariant CAlarmListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= kColumns)
        return {};
    return GetLangString(kHeadings[section]);
}

void CAlarmListModel::Add(const ALARM_LIST_ITEM& item, const QDateTime& now, int limit) {
    beginInsertRows(QModelIndex(), 0, 0);
    // Inserting in front moves every existing row down by one, so a plain row number kept from
    // before now names a different alarm.
    m_rows.insert(m_rows.begin(), Row{item.source, TimeText(now), item.description});
    endInsertRows();
    const int keep = std::max(limit, 0);
    // Index keep is the first row over the limit: with limit 2 and three rows, row 2 goes. A limit
    // of 0 removes the new row too.
    while (rowCount() > keep)
        RemoveRow(keep);
}

void CAlarmListModel::Acknowledge(int row, unsigned textId, const QString& operatorName) {
    // Comes before the row check, so the alarm states are cleared even when no row is selected.
    if (g_pRecGroup)
        g_pRecGroup->ClearAllAlarms();
    if (row < 0 || row >= rowCount())
        return;
    if (g_pSysParam && g_pSysParam->LOGSAVE && g_pSysLog) {
        const QString text = LangFormat::Format(CLangBuiltinStrings::Text(textId), {LangArg(operatorName)});
        // The source is read from the row, so the record must be written before RemoveRow. With
        // logging off, the row is still removed.
        g_pSysLog->WriteLog(kLogOperator, m_rows[size_t(row)].source, 0, text, QString());
    }
    RemoveRow(row);
}

QString CAlarmListModel::TimeText(const QDateTime& time) {
    const QDate day = time.date();
    const QTime clock = time.time();
    // Hyphens separate the clock fields too: 14:05:09 becomes "14-05-09".
    return QString::asprintf("%04d-%02d-%02d %02d-%02d-%02d", day.year(), day.month(), day.day(), clock.hour(),
                             clock.minute(), clock.second());
}

void CAlarmListModel::RemoveRow(int row) {
    // The row must exist: Qt is told of the removal before the erase, and neither step checks the
    // range.
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
}
