#include "app/mainwindow/VideoAreaHost.h"

#include "app/tree/DeviceTreeView.h"
#include "screening/HeadCounters.h"
#include "screening/PointTemperature.h"
#include "app/mainwindow/SidePanels.h"
#include "config/RTSPConfigDlg.h"
#include "controls/MySliderButton.h"
#include "emap_ptz/DlgMTXCtrl.h"
#include "emap_ptz/DlgPTZCtrl.h"
#include "video/BackVideo.h"
#include "video/IChannelHost.h"
#include "model/TermCamera.h"
#include "video/VideoChannel.h"

#include <QWidget>

void CVideoAreaHost::SetFullScreen(bool full, int layout) {
    if (m_area)
        m_area->SetFullScreen(full, m_window.rect(), layout);
}

void CVideoAreaHost::RefreshThumbnails() {
    if (m_panels)
        m_panels->RefreshThumbnails();
}

void CVideoAreaHost::ResetHeadCount() {
    if (m_heads)
        m_heads->Reset();
}

void CVideoAreaHost::FocusMainWindow() {
    m_window.setFocus();
}

void CVideoAreaHost::SelectTreeItemOf(const CTermCamera* camera) {
    if (m_tree)
        m_tree->SelectCamera(camera);
}

void CVideoAreaHost::ShowLangMessage(unsigned textId) { m_channelHost.ShowLangMessage(textId); }

std::unique_ptr<CVideoChannel> CVideoAreaHost::MakeLoopChannel(CTermCamera* camera) {
    return std::make_unique<CVideoChannel>(m_channelHost, camera);
}

IPointTemperature* CVideoAreaHost::PointTemperatureOf(CVideoChannel* channel) {
    return channel ? CPointTemperature::Of(*channel) : nullptr;
}

void CVideoAreaHost::ShowPanelState(const PtzPanelState& state) {
    if (m_panels)
        m_panels->ShowPanelState(state);
}

void CVideoAreaHost::SetAlarmInLamps(const uint8_t* states) {
    if (m_panels)
        m_panels->Ptz().SetAlarmInLamps(states);
}

void CVideoAreaHost::SetAlarmOutStates(const uint8_t* states) {
    if (m_panels)
        m_panels->Ptz().SetAlarmOutStates(states);
}

bool CVideoAreaHost::ReadSpeedBar(PtzSpeedBar& bar) const {
    if (!m_panels)
        return false;
    const CMySliderButton& slider = *m_panels->Ptz().Slider();
    bar.fill = slider.FillWidth();
    bar.width = slider.width();
    return true;
}

void CVideoAreaHost::SetRepeatCommand(int code, int param) {
    if (m_panels)
        m_panels->Ptz().SetRepeatCommand(code, param);
}

bool CVideoAreaHost::ShowStreamSetup(CTermCamera* camera) {
    if (!camera)
        return false;
    CRTSPConfigDlg dialog(camera->IMAGESMOOTH, &m_window);
    if (dialog.exec() != QDialog::Accepted || dialog.CacheMs() < 0)
        return false;
    camera->IMAGESMOOTH = dialog.CacheMs();
    return true;
}
