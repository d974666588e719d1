#pragma once

#include <QDialog>

class QTreeWidget;

// "检索": stream cameras found on the local network from a chosen local
// address.
class CSearchRTSPDlg : public QDialog {
    Q_OBJECT
public:
    // Every column as wide as the wider of its content and its header, plus 5.
    static void AutoSizeColumns(QTreeWidget* list);
};
