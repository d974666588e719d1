#pragma once

#include "config/StreamDiscoveryForm.h"
#include "config/StreamForm.h"

#include <QDialog>

#include <functional>
#include <optional>

class QComboBox;
class QPushButton;
class QTreeWidget;

// "检索": stream cameras found on the local network from a chosen local
// address. A double click on a URL row ends the dialog with that device; on
// a row that needs a login it asks for credentials and asks the device
// again. Enter never ends the dialog.
class CSearchRTSPDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialog = 321;
    enum : int { kLocalAddress = 1336, kSearch = 1607, kList = 1270 };

    explicit CSearchRTSPDlg(QWidget* parent = nullptr);

    // Every column as wide as the wider of its content and its header, plus 5.
    static void AutoSizeColumns(QTreeWidget* list);

    const STREAM_RESULT& Result() const { return m_result; }
    const CStreamDiscoveryForm& Form() const { return m_form; }
    QTreeWidget* List() const { return m_list; }

    std::function<std::optional<StreamAddForm::CREDENTIALS>()> m_runAuthen;

    void OnFillLocalAddresses();
    void OnSearch();
    void OnDblclkRow(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Refill();
    void SetSearching(bool searching);

    CStreamDiscoveryForm m_form;
    STREAM_RESULT m_result;
    QComboBox* m_address = nullptr;
    QPushButton* m_search = nullptr;
    QTreeWidget* m_list = nullptr;
};
