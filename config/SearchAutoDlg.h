#pragma once

#include "config/AutoSearchForm.h"

#include <QDialog>

#include <cstdint>

class QTreeWidget;

// "自动搜索": the video servers and decoders that answer a LAN search; the
// chosen one is named uniquely in the tree, checked through the camera SDK
// and returned. The search library answers on its own threads: they reach
// the open dialog only through a registration under a lock, which the
// destructor clears first, and only by posting.
class CSearchAutoDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialog = 300;
    static constexpr uint32_t WM_AUTOSEARCH_FOUND = 0x0400 + 1361;
    static constexpr int kSearchWindowMs = 300;
    enum : int { kRefresh = 1607, kList = 1270, kAdd = 1087, kCancel = 1088 };

    CSearchAutoDlg(const CRecGroup& tree, QWidget* parent = nullptr);
    ~CSearchAutoDlg() override;

    const SEARCH_RESULT& Result() const { return m_form.Result(); }
    const CAutoSearchForm& Form() const { return m_form; }
    QTreeWidget* List() const { return m_list; }

    std::function<void(const QString&)> m_showMessage;
    // Defaults to the camera SDK's device check.
    CAutoSearchForm::Check m_check;

    void OnRefresh();
    void OnAdd();

    // The search library's result callback.
    static void OnDeviceFound(int type, const char* name, const char* address, const uint8_t* mac,
                              int secondPort, int port, const char* subnetMask, const char* gateway,
                              const char* searchText, const char* dns, int thirdPort, int channels);

protected:
    bool event(QEvent* event) override;

private:
    void AppendRow(const SEARCH_RESULT& device);
    static std::optional<int> CheckDevice(const SEARCH_RESULT& device);

    const CRecGroup& m_tree;
    CAutoSearchForm m_form;
    QTreeWidget* m_list = nullptr;
};
