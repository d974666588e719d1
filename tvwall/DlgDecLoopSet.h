#pragma once

#include "controls/ListEditOwner.h"
#include "tvwall/DecoderLoopForm.h"

#include <QDialog>

class CMyListCtrl;
class CRecGroup;
class CTermDecChan;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

// Dialog 287 "轮巡设置": the decoder's own patrol loop of one decoding
// channel. Cameras ticked in the device tree are added as rows, ordered and
// given dwell times (each row's up-down control steps it; a double click
// edits it in place); "确定" replaces the decoder's loop with the rows, and
// the dialog stays open with them when the decoder refuses. Works over the
// connection the wall holds to the decoder; without one it only closes.
class CDlgDecLoopSet : public QDialog, public IListEditOwner {
public:
    static constexpr int kDialog = 287;
    enum Control : int { kTree = 1075, kList = 1270, kDwellEdit = 1388, kAdd = 5, kDelete = 1044, kUp = 1231,
                         kDown = 1232, kUpdate = 1077 };

    CDlgDecLoopSet(CTermDecChan& channel, const CRecGroup* tree, QWidget* parent = nullptr);

    // Runs the dialog for the channel with the process tree.
    static void OpenFor(CTermDecChan& channel, QWidget* parent);
    // Reads the channel's loop; false (after notice 730) when it could not.
    bool Start();

    const DecoderLoopForm& Form() const { return m_form; }
    QTreeWidget* Tree() const { return m_pTree; }
    CMyListCtrl* List() const { return m_pList; }
    void AddTicked();
    void DeleteSelected();
    void Move(bool up);
    // The in-place edit of a row's dwell, as typed, and when it is left.
    void TypeDwell(const QString& text);
    void FinishDwellEdit();

    QLineEdit* InplaceEdit() override { return m_pDwellEdit; }
    void SetEditingRow(int row) override { m_nEditingRow = row; }

    void accept() override;

private:
    void BuildControls();
    void FillTree(const CRecGroup* tree);
    void RenderRows(int selected = -1);
    // The dwell texts of the list (the up-down controls step them) into the rows.
    void ReadDwells();
    void Tick(QTreeWidgetItem* item, Qt::CheckState state);
    int Handle() const;

    CTermDecChan& m_channel;
    DecoderLoopForm m_form;
    QTreeWidget* m_pTree = nullptr;
    CMyListCtrl* m_pList = nullptr;
    QLineEdit* m_pDwellEdit = nullptr;
    int m_nEditingRow = -1;
};
