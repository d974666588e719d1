#pragma once

#include "config/ServerAddressBook.h"
#include "controls/BkDialog.h"

#include <functional>
#include <optional>

class QTreeWidget;

// "选择服务器": the address book serverinfo.dat as a list (name, address,
// port, user; never the password). Records are added, edited and deleted
// here; "选择" returns the selected record, a double click the record
// clicked. The book is written back whenever the dialog ends.
class CDlgSelectServerName : public CBkDialog {
    Q_OBJECT
public:
    static constexpr int kDialog = 250;
    enum : int { kAdd = 5, kEdit = 6, kDelete = 1044, kSelect = 1045, kList = 1222 };

    explicit CDlgSelectServerName(QWidget* parent = nullptr);

    // The record chosen (zero-filled until one is).
    const SERVER_ADDR_INFO& Chosen() const { return m_chosen; }
    const CServerAddressBook& Book() const { return m_book; }

    std::function<void(const QString&)> m_showMessage;
    // Runs the record dialog; the record as it ended on OK.
    std::function<std::optional<SERVER_ADDR_INFO>(const SERVER_ADDR_INFO&)> m_runServerInfo;

    void OnAdd();
    void OnEdit();
    void OnDelete();
    void OnSelect();

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Refill();
    int SelectedRow() const;
    // The text of a missing selection, with the focus back on the list.
    void NoSelection(unsigned text);

    CServerAddressBook m_book;
    bool m_bLoaded = true;
    bool m_bShown = false;
    QTreeWidget* m_list = nullptr;
    SERVER_ADDR_INFO m_chosen;
};
