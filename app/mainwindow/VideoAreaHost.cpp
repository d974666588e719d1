/*
 * Forwards what the video area and its cells ask of the main window to the part that does it:
 * area, tree, head counters, side panels, assistant screens or talk link. The parts are plain
 * pointers that are not owned and are set after construction; while one is null, its calls do
 * nothing or return an empty answer. Talk goes both ways: ToggleTalk drives the talk link, which
 * reports back through the icon and audio methods at the end.
 */
#include "app/mainwindow/VideoAreaHost.h"

#include "app/mainwindow/AssistantScreens.h"
#include "model/SysParam.h"
#include "video/VideoWnd.h"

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
    // The window's rectangle is read at the time of the call and starts at 0,0, so a resize of the
    // window has to come first.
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

// The caller owns the new channel, which reports to the same channel host as the others made with
// it.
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

// The array is handed on as it is; its length is not checked here.
void CVideoAreaHost::SetAlarmInLamps(const uint8_t* states) {
    if (m_panels)
        m_panels->Ptz().SetAlarmInLamps(states);
}

void CVideoAreaHost::SetAlarmOutStates(const uint8_t* states) {
    if (m_panels)
        m_panels->Ptz().SetAlarmOutStates(states);
}

// False means that there is no panel and bar is left untouched, so the caller must not use its
// values then.
bool CVideoAreaHost::ReadSpeedBar(PtzSpeedBar& bar) const {
    if (!m_panels)
        return false;
    // The fill is only meaningful against the width read with it, so both are taken from the same
    // slider in one call.
    const CMySliderButton& slider = *m_panels->Ptz().Slider();
    bar.fill = slider.FillWidth();
    bar.width = slider.width();
    return true;
}

void CVideoAreaHost::SetRepeatCommand(int code, int param) {
    if (m_panels)
        m_panels->Ptz().SetRepeatCommand(code, param);
}

// Blocks in a modal dialog. Cancelling or a negative value leaves the camera as it was and returns
// false; 0 is accepted. True means confirmed, even when the value is the same as before.
bool CVideoAreaHost::ShowStreamSetup(CTermCamera* camera) {
    if (!camera)
        return false;
    CRTSPConfigDlg dialog(camera->IMAGESMOOTH, &m_window);
    if (dialog.exec() != QDialog::Accepted || dialog.CacheMs() < 0)
        return false;
    camera->IMAGESMOOTH = dialog.CacheMs();
    return true;
}

// ---- assistant screens ------------------------------------------------------------------------

void CVideoAreaHost::ClearAssistantSelections() {
    if (m_screens)
        m_screens->ClearSelections(nullptr);
}

bool CVideoAreaHost::DropOnAssistantScreen(CVideoWnd* from, QPoint global) {
    // The cell is tested before it is dereferenced, so a null source is simply a drop that nobody
    // took.
    return m_screens && from && m_screens->Drop(*from, nullptr, global);
}

std::vector<CVexoPageGroup*> CVideoAreaHost::AssistantPageGroups() const {
    return m_screens ? m_screens->PageGroups(nullptr) : std::vector<CVexoPageGroup*>{};
}

bool CVideoAreaHost::IsShownOnAssistantScreen(const CVideoChannel* channel) const {
    return m_screens && m_screens->ShowsChannel(channel, nullptr);
}

// ---- talk -------------------------------------------------------------------------------------

namespace {
constexpr unsigned kTextAssistantTalks = 889;
// Null when the channel has no main cell or the cell is not a CVideoWnd. The icon methods then do
// nothing and AudioDeviceOf answers -1.
CVideoWnd* MainCellOf(CVideoChannel& channel) { return dynamic_cast<CVideoWnd*>(channel.MainCell()); }
} // namespace

void CVideoAreaHost::ToggleTalk() {
    // Assistant screens are asked first, so a talk of theirs is neither replaced nor joined by one
    // of the main screen.
    if (m_screens && m_screens->AnyTalks(nullptr)) {
        ShowLangMessage(kTextAssistantTalks);
        return;
    }
    CVideoWnd* selected = m_area ? m_area->SelectedCell() : nullptr;
    // With no area, or no cell selected, the talk link gets a null channel.
    m_talk.Toggle(false, selected ? selected->Channel() : nullptr);
}

void CVideoAreaHost::BlinkTalkIcon(CVideoChannel& channel, bool on) {
    if (CVideoWnd* cell = MainCellOf(channel))
        cell->BlinkTalkIcon(on);
}

void CVideoAreaHost::ShowTalkIcon(CVideoChannel& channel, bool on, bool withDevice) {
    // The cell takes the device flag as a number, 1 or 0.
    if (CVideoWnd* cell = MainCellOf(channel))
        cell->ShowTalkIcon(on, withDevice ? 1 : 0);
}

void CVideoAreaHost::OnTalkOpened() {
    // Sound is switched on with the talk only if the AUDIO system parameter is set; otherwise the
    // cells' audio stays as it is.
    if (g_pSysParam && g_pSysParam->AUDIO && m_area)
        m_area->SetAudioCell(true);
}

// 0 for a channel shown in a main cell, -1 for one that is not.
int CVideoAreaHost::AudioDeviceOf(CVideoChannel& channel) { return MainCellOf(channel) ? 0 : -1; }
