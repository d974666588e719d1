#pragma once

#include <QPersistentModelIndex>
#include <QTreeWidget>
#include <cstdint>
#include <vector>

// Messages the report list sends its parent.
// The user changed an item's check box with the mouse: wParam the item,
// lParam the mouse message that did it (513 left press, 515 left double
// click, 516 right press, 518 right double click, 519 middle press, 521
// middle double click).
constexpr uint32_t WM_REPORT_CHECK_CLICKED = 0xA710;
// A sort finished: wParam the column, lParam 1 ascending, 0 descending.
constexpr uint32_t WM_REPORT_SORTED = 0xA711;

// The list of the device-search dialogs: a report list with full-row
// selection and optional check boxes, an owner's value per item, counting
// and deleting by item state, and sorting by a click on a column heading
// (CReportColumnOrder decides how a column compares).
class CReportCtrl : public QTreeWidget {
    Q_OBJECT
public:
    // Extended styles.
    static constexpr unsigned LVS_EX_SUBITEMIMAGES = 0x0002;
    static constexpr unsigned LVS_EX_CHECKBOXES = 0x0004;
    static constexpr unsigned LVS_EX_FULLROWSELECT = 0x0020;

    // Item states for GetItemCountByState and DeleteItems.
    enum ItemState : int {
        kAll = 0x01,
        kSelected = 0x02,
        kNotSelected = 0x04,
        kChecked = 0x08,
        kNotChecked = 0x10,
        kFocused = 0x20,
        kNotFocused = 0x40,
    };

    // Column formats.
    enum : int { LVCFMT_LEFT = 0, LVCFMT_RIGHT = 1, LVCFMT_CENTER = 2 };

    explicit CReportCtrl(QWidget* parent = nullptr);

    // Inserts a column (at the end when index is beyond the last); returns
    // its index.
    int InsertColumn(int index, const QString& heading, int format = LVCFMT_LEFT, int width = -1);
    // Inserts an item with the text in its first column and the owner's
    // value 0; returns its index. Forgets the sort.
    int InsertItem(int index, const QString& text);
    // Forgets the sort.
    void SetItemText(int item, int column, const QString& text);
    void SetItemUserData(int item, uint32_t value);
    // 0 for an item that does not exist.
    uint32_t GetItemUserData(int item) const;
    int GetItemCount() const { return topLevelItemCount(); }

    // The states of an item (a combination of ItemState values).
    int ItemStates(int item) const;
    // Items match a mask that is not 0 when it holds kAll or all its bits
    // are among their states.
    int GetItemCountByState(int mask) const;
    // Deletes the matching items and returns how many.
    int DeleteItems(int mask);
    // Sets or clears an item's check box; false for an item that does not exist.
    bool SetItemStates(int item, bool check);
    // Full-row selection always; check boxes with LVS_EX_CHECKBOXES.
    void SetExtendedStyle(unsigned style);

    // Heading shown and clickable.
    bool IsSortable() const;
    // Sorts the items by the texts of the column and tells the parent.
    void SortItems(int column, bool ascending);
    int SortColumn() const { return m_sortColumn; }
    bool SortAscending() const { return m_sortAscending; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnColumnClick(int column);
    void ForgetSort();
    void ApplyCheckBox(QTreeWidgetItem* item) const;
    void NoteCheckClick(QMouseEvent* event, bool doubleClick);

    int m_sortColumn = -1;
    bool m_sortAscending = true;
    bool m_checkBoxes = false;
    std::vector<int> m_formats;
    // The item under the last press, its check state then and the mouse message.
    QPersistentModelIndex m_pressedItem;
    Qt::CheckState m_pressedCheck = Qt::Unchecked;
    int m_pressMessage = 0;
};
