#pragma once

#include <QTreeWidget>
#include <vector>

class CMySpinButton;
class IListEditOwner;

// A report list whose rows carry an up-down control at their right end that
// steps the number of seconds in the second column (5 to 1800), and whose
// second column is edited in place, on a double click, in the owner's edit
// box. Column widths are fixed.
class CMyListCtrl : public QTreeWidget {
    Q_OBJECT
public:
    static constexpr int kFirstSpinId = 1000;
    static constexpr int kMinimumSeconds = 5;
    static constexpr int kMaximumSeconds = 1800;

    explicit CMyListCtrl(QWidget* parent = nullptr);

    void SetOwner(IListEditOwner* owner) { m_owner = owner; }
    // Inserts a row with the text in its first column and its up-down
    // control; returns the new row's index.
    int InsertSpinRow(int item, const QString& text);
    // Deletes the row and the last up-down control (each control carries
    // only a row number, so the others still fit the rows left).
    void DeleteRow(int row);
    // The step of an up-down control: +1 up, -1 down.
    void StepRow(int spinId, int delta);
    CMySpinButton* SpinButton(int row) const;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;

private:
    void PlaceSpinButtons();
    void PlaceSpinButton(CMySpinButton* spin, int row);

    std::vector<CMySpinButton*> m_spinButtons;
    IListEditOwner* m_owner = nullptr;
};
