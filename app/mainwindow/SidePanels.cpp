/*
 * Owns the PTZ, matrix and thumbnail panels, hidden at first, and passes state, skin and key
 * changes to those they concern. The matrix panel sets the PTZ panel's repeat command through a
 * callback.
 */
#include "app/mainwindow/SidePanels.h"

#include "common/Clock.h"
#include "emap_ptz/DlgMTXCtrl.h"
#include "emap_ptz/DlgPTZCtrl.h"
#include "storage/DiskAdmin.h"
#include "video/IVideoAreaHost.h"

CSidePanels::CSidePanels(QWidget& window, int languageIndex, std::function<int()> alarmOutputPort,
                         CThumbnailDlg::SelectedServer selectedServer)
    : m_host(std::move(alarmOutputPort)), m_ptz(new CDlgPTZCtrl(m_host, languageIndex, &window)),
      m_matrix(new CDlgMTXCtrl(m_host, DefaultClock(), &window)),
      m_thumbnails(new CThumbnailDlg(std::move(selectedServer), [] { return CDiskAdmin::Instance().Roots(); },
                                     languageIndex, &window))
{
    m_ptz->hide();
    m_matrix->hide();
    m_thumbnails->hide();
    // The callback captures this object, so the object must stay at its address while the panel
    // can call it.
    m_matrix->m_setRepeat = [this](int code, int param) {
        if (m_ptz)
            m_ptz->SetRepeatCommand(code, param);
    };
}

CSidePanels::~CSidePanels()
{
    // Qt takes a deleted child out of its parent, so the window does not delete the panels again.
    // m_host still exists here, as members go after the body.
    delete m_ptz;
    delete m_matrix;
    delete m_thumbnails;
}

bool CSidePanels::ThumbnailsVisible() const
{
    return m_thumbnails && m_thumbnails->isVisible();
}

void CSidePanels::RefreshThumbnails()
{
    if (ThumbnailsVisible())
        m_thumbnails->Refresh();
}

void CSidePanels::ShowPanelState(const PtzPanelState& state)
{
    // Without a camera the PTZ panel falls back to the stream's camera, but with null outputs and
    // inputs; the matrix panel gets null.
    const CTermCamera* shown = state.camera ? state.camera : state.streamCamera;
    m_ptz->ShowCamera(shown, state.camera ? state.outputs : nullptr, state.camera ? state.inputs : nullptr);
    m_matrix->ShowCamera(state.camera);
}

void CSidePanels::ReloadSkin()
{
    m_ptz->ReloadSkin();
    m_matrix->ReloadSkin();
    m_thumbnails->Relayout();
}

void CSidePanels::EnableKeys(bool enable)
{
    m_ptz->EnableKeys(enable);
    m_matrix->EnableKeys(enable);
}

void CSidePanels::OnTreeReloaded()
{
    m_matrix->OnTreeReloaded();
}
