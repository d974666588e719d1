#pragma once

class QLineEdit;

// The panel that owns a CMyListCtrl: it provides the edit box that edits a
// row's second column in place and learns which row is being edited.
class IListEditOwner {
public:
    virtual ~IListEditOwner() = default;
    virtual QLineEdit* InplaceEdit() = 0;
    virtual void SetEditingRow(int row) = 0;
};
