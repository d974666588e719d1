#pragma once

#include "config/DeviceManageForm.h"
#include "controls/BkDialog.h"

#include <functional>

class IDeviceAddSources;
class QTableWidget;
class QPushButton;

// "设备管理": every server of a copy of the device tree in one list, added
// by LAN search, by hand or as a stream, edited, deleted, or handed to the
// remote settings. The live tree is never touched: the copy is saved when
// the dialog ends, and Changed() tells the opener to reload the live model
// (false when nothing changed or the save failed, which is reported).
class CDeviceManageDlg : public CBkDialog {
    Q_OBJECT
public:
    static constexpr int kDialog = 299;
    enum : int {
        kAutoSearch = 1607,
        kManualAdd = 1608,
        kDelete = 1609,
        kStreamAdd = 1611,
        kTab = 1017,
        kList = 1270,
        kRowEdit = 1280,
        kRowDelete = 1281,
        kRowSetup = 1282,
    };
    enum Column { kNumber, kAddress, kName, kDataPort, kChannels, kStatus, kActions, kColumns = 8 };

    // sources: the LAN search and stream dialogs; without them their buttons
    // are disabled.
    CDeviceManageDlg(CDeviceManageForm::OnlineQuery online, IDeviceAddSources* sources, QWidget* parent = nullptr);
    ~CDeviceManageDlg() override;

    // Set before the dialog runs: the LAN search starts once it is up.
    void SetAutoSearch(bool autoSearch) { m_bAutoSearch = autoSearch; }
    bool Changed() const { return m_bChanged; }
    const CDeviceManageForm& Form() const { return m_form; }
    void SetServerDeleted(CDeviceManageForm::ServerDeleted serverDeleted)
    {
        m_form.SetServerDeleted(std::move(serverDeleted));
    }

    std::function<void(const QString&)> m_showMessage;
    // Runs the add-server dialog on the form; true on OK with the form as it ended.
    std::function<bool(ServerDescForm&)> m_runServerDesc;
    // The remote settings of a listed server (the main window's handler).
    std::function<void(CTermServer&)> m_remoteSetup;

    void OnAutoSearch();
    void OnManualAdd();
    void OnStreamAdd();
    void OnDeleteChecked();
    void OnRowEdit(int row);
    void OnRowDelete(int row);
    void OnRowSetup(int row);

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    void Refill();
    void AddRowButtons(int row, const DEVMANAGE_ROW& shown);
    void ReportAdd(bool added, QPushButton* button);

    CDeviceManageForm m_form;
    IDeviceAddSources* m_pSources;
    CDeviceManageForm::OpenResult m_openResult;
    QTableWidget* m_list = nullptr;
    bool m_bAutoSearch = false;
    bool m_bShown = false;
    bool m_bClosed = false;
    bool m_bChanged = false;
};
