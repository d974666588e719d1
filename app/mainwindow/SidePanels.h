#pragma once

#include "app/commands/PtzPanelHost.h"
#include "emap_ptz/DlgMTXCtrl.h"
#include "emap_ptz/DlgPTZCtrl.h"

#include <QPointer>

#include <functional>

class QWidget;
struct PtzPanelState;

// The main window's PTZ and matrix panels on its side tab, with the host
// through which they reach the cameras. The panels are children of the
// window, hidden until the side tab shows them; they are deleted here,
// before their host. GUI thread.
class CSidePanels {
public:
    // languageIndex picks the PTZ panel's background variant.
    CSidePanels(QWidget& window, int languageIndex, std::function<int()> alarmOutputPort);
    ~CSidePanels();
    CSidePanels(const CSidePanels&) = delete;
    CSidePanels& operator=(const CSidePanels&) = delete;

    CDlgPTZCtrl& Ptz() const { return *m_ptz; }
    CDlgMTXCtrl& Matrix() const { return *m_matrix; }

    // What the selected cell shows.
    void ShowPanelState(const PtzPanelState& state);
    void ReloadSkin();
    // After a login: the keys follow the user's PTZ right.
    void EnableKeys(bool enable);
    // The device tree was rebuilt.
    void OnTreeReloaded();

private:
    CPtzPanelHost m_host;
    QPointer<CDlgPTZCtrl> m_ptz;
    QPointer<CDlgMTXCtrl> m_matrix;
};
