#include "config/SearchRTSPDlg.h"

#include <QTreeWidget>

void CSearchRTSPDlg::AutoSizeColumns(QTreeWidget* list)
{
    list->setUpdatesEnabled(false);
    for (int column = 0; column < list->columnCount(); ++column) {
        // Takes the wider of the content and the header.
        list->resizeColumnToContents(column);
        list->setColumnWidth(column, list->columnWidth(column) + 5);
    }
    list->setUpdatesEnabled(true);
}
