/*
 * Answers the calls of an assistant screen's video area by passing them on, with no state of its
 * own. Talk, audio and full screen go to m_screen; the tree, panels, keys, sounds and messages go
 * to the main window's host, reached through m_screens. Calls that concern several screens combine
 * the main area with m_screens and pass m_screen along as the screen to leave out.
 */
#include "app/mainwindow/AssistantAreaHost.h"

#include "app/mainwindow/AssistantScreenDlg.h"
#include "app/mainwindow/AssistantScreens.h"
#include "app/mainwindow/VideoAreaHost.h"
#include "controls/SkinButtonCallback.h"
#include "video/BackVideo.h"
#include "video/BackVideoAssis.h"
#include "video/VideoChannel.h"

bool CAssistantAreaHost::IsScreenLocked() const { return m_screens.MainHost().IsScreenLocked(); }

void CAssistantAreaHost::SetFullScreen(bool full, int layout) { m_screen.SetFullScreen(full, layout); }

void CAssistantAreaHost::FocusMainWindow() { m_screens.MainHost().FocusMainWindow(); }

void CAssistantAreaHost::SelectTreeItemOf(const CTermCamera* camera) {
    m_screens.MainHost().SelectTreeItemOf(camera);
}

void CAssistantAreaHost::ClearAssistantSelections() {
    m_screens.MainArea().ClearCellSelection();
    m_screens.ClearSelections(&m_screen);
}

// Sets the flag that AudioOn reports; the button's checked state is handled in the screen's own
// ToggleAudio.
void CAssistantAreaHost::SetMainAudioOn(bool on) { m_screen.SetAudioFlag(on); }

void CAssistantAreaHost::PreTranslateKey(QKeyEvent* event) { m_screens.MainHost().PreTranslateKey(event); }

void CAssistantAreaHost::ShowPanelState(const PtzPanelState& state) { m_screens.MainHost().ShowPanelState(state); }

void CAssistantAreaHost::SetAlarmInLamps(const uint8_t* states) { m_screens.MainHost().SetAlarmInLamps(states); }

void CAssistantAreaHost::SetAlarmOutStates(const uint8_t* states) {
    m_screens.MainHost().SetAlarmOutStates(states);
}

bool CAssistantAreaHost::ReadSpeedBar(PtzSpeedBar& bar) const { return m_screens.MainHost().ReadSpeedBar(bar); }

void CAssistantAreaHost::SetRepeatCommand(int code, int param) { m_screens.MainHost().SetRepeatCommand(code, param); }

bool CAssistantAreaHost::DropOnAssistantScreen(CVideoWnd* from, QPoint global) {
    // A null source cell counts as not dropped.
    return from && m_screens.Drop(*from, &m_screen, global);
}

// False means not stop-only, so the call may start a talk as well as end one.
void CAssistantAreaHost::ToggleTalk() { m_screen.ToggleTalk(false); }

// Goes through the button handler as a release of the audio button, since OnToolButton ignores
// other events.
void CAssistantAreaHost::ToggleAudio() { m_screen.OnToolButton(CAssistantScreenDlg::kAudio, SKINBUTTON_UP, 0); }

std::vector<CVexoPageGroup*> CAssistantAreaHost::AssistantPageGroups() const {
    std::vector<CVexoPageGroup*> groups = m_screens.PageGroups(&m_screen);
    // The main screen's group goes to the front of the list, and is left out while there is none.
    if (CVexoPageGroup* main = m_screens.MainArea().PageGroup())
        groups.insert(groups.begin(), main);
    return groups;
}

bool CAssistantAreaHost::IsShownOnAssistantScreen(const CVideoChannel* channel) const {
    // A main cell is enough; the other assistant screens are asked when there is none. A null
    // channel counts as not shown.
    return channel && (channel->MainCell() || m_screens.ShowsChannel(channel, &m_screen));
}

std::unique_ptr<CVideoChannel> CAssistantAreaHost::MakeLoopChannel(CTermCamera* camera) {
    return m_screens.MainHost().MakeLoopChannel(camera);
}

// Plain means that the screen's talk link does not report a talk with the device.
bool CAssistantAreaHost::TalkIsPlain() const { return !m_screen.Talk().WithDevice(); }

void CAssistantAreaHost::ResetTalkState() { m_screen.ResetTalkState(); }

// Does the same as ResetTalkState, because this host serves a single screen.
void CAssistantAreaHost::ClearScreenTalking() { m_screen.ResetTalkState(); }

void CAssistantAreaHost::ShowLangMessage(unsigned textId) { m_screens.MainHost().ShowLangMessage(textId); }

bool CAssistantAreaHost::ShowStreamSetup(CTermCamera* camera) { return m_screens.MainHost().ShowStreamSetup(camera); }

void CAssistantAreaHost::PlaySound(const QString& path) { m_screens.MainHost().PlaySound(path); }
