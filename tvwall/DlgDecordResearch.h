#pragma once

#include "tvwall/DecoderResearchForm.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

class CDeCoderGroup;
class CTermDecoder;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
struct DECODER_SEARCH_ITEM;

// Dialog 291 "解码器搜索": adds a decoder typed in, or the decoders ticked in
// the list of a LAN search; each connects and has its parameters read
// first, and only one that answered enters the group. Search results come
// on a thread of the search library and are posted to the dialog that
// searched last, while it exists.
class CDlgDecordResearch : public QDialog {
public:
    static constexpr int kDialog = 291;
    static constexpr uint32_t WM_DECODER_FOUND = 0x0400 + 1501;

    explicit CDlgDecordResearch(CDeCoderGroup& group, QWidget* parent = nullptr);
    ~CDlgDecordResearch() override;

    // Shows or hides the result list; showing starts a search.
    void OnSearch();
    void OnResearch();
    void OnSelectAll();
    void OnClearSelection();
    void OnBatchAdd();
    void OnModifySelected();
    void accept() override;
    // Adds one decoder (from the item, or from the fields without one).
    void AddDecoder(DECODER_SEARCH_ITEM* item);

    int RowCount() const;
    DECODER_SEARCH_ITEM* RowItem(int row) const;

    std::function<void(const QString&)> m_showMessage;
    // Runs the name and network dialog on a row's device; the modal dialog
    // unless replaced.
    std::function<void(DECODER_SEARCH_ITEM&)> m_modifyDevice;

protected:
    bool event(QEvent* event) override;

private:
    static void OnDeviceFound(int type, const char* name, const char* address, const uint8_t* mac, int secondPort,
                              int port, const char* subnetMask, const char* gateway, const char* searchText,
                              const char* dns, int thirdPort, int searchValue);
    void StartSearch();
    void ClearList();
    void AppendRow(std::unique_ptr<DECODER_SEARCH_ITEM> item);
    void ReadFields();
    void ShowFields();
    void ShowList(bool shown);
    void ShowError(const FIELD_ERROR& error);

    CDeCoderGroup& m_group;
    DecoderResearchForm m_form;
    bool m_listShown = false;
    DECODER_SEARCH_ITEM* m_pRemembered = nullptr;
    std::vector<std::unique_ptr<DECODER_SEARCH_ITEM>> m_items; // the rows' data
    QLineEdit* m_name = nullptr;
    QLineEdit* m_address = nullptr;
    QLineEdit* m_port = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_modify = nullptr;
};
