#pragma once

#include "config/SysLogView.h"
#include "controls/BkDialog.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The system-log viewer ("系统日志"): the tree of log files on the left,
// the selected kind's records 30 to a page on the right. A right click on
// the tree offers export, delete and refresh.
class CDlgSysLog : public CBkDialog {
    Q_OBJECT
public:
    static constexpr int kDialog = 174;
    enum : int {
        kTree = 1081, kList = 1080, kFirst = 1066, kPrev = 1067, kNext = 1068, kLast = 1069,
        kPageEdit = 1070, kGo = 1071, kPagerLabel = 1065,
        kExportCommand = 32898, kDeleteCommand = 32829, kRefreshCommand = 32830,
    };

    // indexFolder: where the temporary index file lies (empty: the working folder).
    explicit CDlgSysLog(CSysLogWriter& writer, QWidget* parent = nullptr, QString indexFolder = QString());

    CSysLogView& View() { return m_view; }
    // Selects the tree node as a click would.
    void ClickNode(int node);
    // The menu commands of the tree.
    void OnCommand(int command);

    // Asked for the export file (empty: cancelled); a save dialog unless
    // replaced (tests).
    std::function<QString(const QString& defaultName)> m_askExportPath;
    // Asked before deleting; a Yes/No box unless replaced.
    std::function<bool()> m_confirmDelete;
    // Shows a message; a message box unless replaced.
    std::function<void(const QString&)> m_showMessage;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    void RefreshTree();
    void ShowPage(int page);
    void UpdatePager();
    void Export();
    void Delete();
    QTreeWidgetItem* ItemOf(int node) const;

    CSysLogView m_view;
    QTreeWidget* m_tree = nullptr;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_first = nullptr;
    QPushButton* m_prev = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_last = nullptr;
    QPushButton* m_go = nullptr;
    QLineEdit* m_pageEdit = nullptr;
    QLabel* m_pagerLabel = nullptr;
};
