#pragma once

#include "video/AlarmListItem.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QString>

#include <vector>

// The rows of the real-time alarm list, newest first: source, local time of
// arrival ("YYYY-MM-DD hh-mm-ss"), description. It keeps at most ACTUALNUM
// rows. Acknowledging a row clears the alarm state of every channel of the
// device tree, writes the operator's system-log record while LOGSAVE is on
// and removes the row.
// Threads: the GUI thread (the device tree is changed only there).
class CAlarmListModel : public QAbstractTableModel {
public:
    enum Column { kSource, kTime, kDescription, kColumns };
    // The texts of the two acknowledge buttons.
    static constexpr unsigned kTextHandled = 466; // "%s处理了报警"
    static constexpr unsigned kTextLetPass = 467; // "%s放行了报警"

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Inserts the item at the top, then drops the rows beyond limit (a
    // negative limit keeps none).
    void Add(const ALARM_LIST_ITEM& item, const QDateTime& now, int limit);
    // Clears the channels' alarm states; then, for a row (-1: none), logs
    // the button's text (kTextHandled or kTextLetPass from the built-in
    // table, with the operator's name) and removes the row.
    void Acknowledge(int row, unsigned textId, const QString& operatorName);

    static QString TimeText(const QDateTime& time);

private:
    struct Row {
        QString source;
        QString time;
        QString description;
    };
    void RemoveRow(int row);

    std::vector<Row> m_rows;
};
