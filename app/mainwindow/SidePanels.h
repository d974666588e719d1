#pragma once

#include "app/commands/PtzPanelHost.h"
#include "app/records/ThumbnailDlg.h"
#include "emap_ptz/DlgMTXCtrl.h"
#include "emap_ptz/DlgPTZCtrl.h"

#include <QPointer>

#include <functional>

class QWidget;
struct PtzPanelState;

// The main window's PTZ, matrix and snapshot thumbnail panels on its side
// tab, with the host through which they reach the cameras. The panels are children of the
// window, hidden until the side tab shows them; they are deleted here,
// before their host. GUI thread.
class CSidePanels {
public:
    // languageIndex picks the PTZ panel's background variant.
    // selectedServer: the server of the selected cell, for the thumbnails.
    CSidePanels(QWidget& window, int languageIndex, std::function<int()> alarmOutputPort,
                CThumbnailDlg::SelectedServer selectedServer);
    ~CSidePanels();
    CSidePanels(const CSidePanels&) = delete;
    CSidePanels& operator=(const CSidePanels&) = delete;

    CDlgPTZCtrl& Ptz() const { return *m_ptz; }
    CDlgMTXCtrl& Matrix() const { return *m_matrix; }
    CThumbnailDlg& Thumbnails() const { return *m_thumbnails; }
    bool ThumbnailsVisible() const;
    // Refreshes the thumbnail panel when it is shown.
    void RefreshThumbnails();

    // What the selected cell shows.
    void ShowPanelState(const PtzPanelState& state);
    void ReloadSkin();
    // After a login: the keys follow the user's PTZ right.
    void EnableKeys(bool enable);
    // The device tree was rebuilt.
    void OnTreeReloaded();
    // The TV wall canvas that takes the PTZ panel's commands, or null.
    void SetPtzWall(std::function<CDlgTVwall*()> wall) { m_host.SetWall(std::move(wall)); }

private:
    CPtzPanelHost m_host;
    QPointer<CDlgPTZCtrl> m_ptz;
    QPointer<CDlgMTXCtrl> m_matrix;
    QPointer<CThumbnailDlg> m_thumbnails;
};
