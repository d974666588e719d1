/*
 * Holds the assistant dialogs in one owning list and treats them as a group: broadcasts and
 * queries walk the list, and several of them skip the screen passed as the exception. Create fills
 * the list, so the calls that follow it do nothing while it is empty. Destroy empties it again and
 * is also run by the destructor. A drag between screens goes through Drop, which finds the target
 * cell, and then DropOn, which exchanges the cameras and moves audio and talk with them.
 */
#include "app/mainwindow/AssistantScreens.h"

#include "app/mainwindow/AssistantScreenDlg.h"
#include "app/mainwindow/VideoAreaHost.h"
#include "controls/SkinButtonCallback.h"
#include "video/BackVideo.h"
#include "video/BackVideoAssis.h"
#include "video/VideoChannel.h"
#include "video/VideoWnd.h"

#include <QGuiApplication>
#include <QScreen>

CAssistantScreens::CAssistantScreens(CVideoAreaHost& mainHost, CBackVideo& mainArea)
    : m_mainHost(mainHost), m_mainArea(mainArea) {}

CAssistantScreens::~CAssistantScreens() { Destroy(); }

// A screen is left out if it is the primary one or if its top left corner is 0, 0, so a second
// monitor mirroring an origin-placed primary gets no dialog. With five monitors and the primary at
// the origin, four qualify and the first three are kept.
std::vector<QRect> CAssistantScreens::AssistantMonitors() {
    std::vector<QRect> monitors;
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect geometry = screen->geometry();
        if (screen == primary || geometry.topLeft() == QPoint(0, 0))
            continue;
        if (static_cast<int>(monitors.size()) < kMaxScreens)
            monitors.push_back(geometry);
    }
    return monitors;
}

void CAssistantScreens::Create(int cellCount) {
    // Counts all monitors, including the primary one and those beyond kMaxScreens, so it can
    // differ from the number of dialogs: five monitors give 5 here but three dialogs. The lower
    // bound of 1 covers an empty screen list.
    m_nScreenCount = std::max(1, static_cast<int>(QGuiApplication::screens().size()));
    const std::vector<QRect> monitors = AssistantMonitors();
    for (size_t i = 0; i < monitors.size(); ++i) {
        // The index handed to the dialog equals its position in the list, which is also what Show
        // compares with its count. Create appends, so a second call needs a Destroy before it.
        auto* screen = new CAssistantScreenDlg(*this, static_cast<int>(i), monitors[i], cellCount);
        screen->hide();
        m_pAssistScreens.push_back(screen);
    }
}

void CAssistantScreens::CreateModels() {
    for (CAssistantScreenDlg* screen : m_pAssistScreens)
        screen->CreateModels();
}

void CAssistantScreens::OpenShownChannels() {
    for (CAssistantScreenDlg* screen : m_pAssistScreens)
        screen->OpenShownChannels();
}

// With three screens, a count of 2 shows indexes 0 and 1 and hides index 2. Zero hides them all,
// and a count above the list size shows them all.
void CAssistantScreens::Show(int count) {
    for (size_t i = 0; i < m_pAssistScreens.size(); ++i)
        m_pAssistScreens[i]->setVisible(static_cast<int>(i) < count);
}

void CAssistantScreens::Destroy() {
    // The list is emptied before the first dialog is deleted, so code that walks it during the
    // teardown meets no half-destroyed screen. It also makes a second call, such as the
    // destructor's after an explicit Destroy, do nothing.
    std::vector<CAssistantScreenDlg*> screens = std::move(m_pAssistScreens);
    m_pAssistScreens.clear();
    for (CAssistantScreenDlg* screen : screens) {
        // Done while the dialog is still alive, and skipped for a screen that has no page group.
        if (screen->PageGroup())
            screen->RebuildPages(false);
        delete screen;
    }
}

void CAssistantScreens::ClearEMapViews() {
    for (CAssistantScreenDlg* screen : m_pAssistScreens)
        screen->EMap().ClearView();
}

void CAssistantScreens::ReloadEMapTrees() {
    for (CAssistantScreenDlg* screen : m_pAssistScreens)
        screen->EMap().ReloadTree();
}

std::vector<IAssistantScreen*> CAssistantScreens::AsAssistantScreens() const {
    // The iterator pair selects the range constructor, which converts each dialog pointer to the
    // interface. The result is a snapshot that owns nothing: its pointers are invalid after
    // Destroy.
    return {m_pAssistScreens.begin(), m_pAssistScreens.end()};
}

std::vector<IPreviewScreen*> CAssistantScreens::AsPreviewScreens() const {
    return {m_pAssistScreens.begin(), m_pAssistScreens.end()};
}

std::vector<IAlarmScreen*> CAssistantScreens::AsAlarmScreens() const {
    return {m_pAssistScreens.begin(), m_pAssistScreens.end()};
}

// A null exception matches no screen, so every assistant screen is cleared.
void CAssistantScreens::ClearSelections(const CAssistantScreenDlg* except) {
    for (CAssistantScreenDlg* screen : m_pAssistScreens) {
        if (screen != except)
            screen->ClearCellSelection();
    }
}

std::vector<CVexoPageGroup*> CAssistantScreens::PageGroups(const CAssistantScreenDlg* except) const {
    std::vector<CVexoPageGroup*> groups;
    for (CAssistantScreenDlg* screen : m_pAssistScreens) {
        // Screens without a page group are left out, so callers get no null entries.
        if (screen != except && screen->PageGroup())
            groups.push_back(screen->PageGroup());
    }
    return groups;
}

bool CAssistantScreens::ShowsChannel(const CVideoChannel* channel, const CAssistantScreenDlg* except) const {
    // A cell can have no channel, so without this test a null argument would match the first such
    // cell.
    if (!channel)
        return false;
    for (CAssistantScreenDlg* screen : m_pAssistScreens) {
        if (screen == except)
            continue;
        for (int cell = 0; cell < screen->Area().CellCount(); ++cell) {
            if (screen->Area().Cell(cell)->Channel() == channel)
                return true;
        }
    }
    return false;
}

bool CAssistantScreens::AnyTalks(const CAssistantScreenDlg* except) const {
    for (CAssistantScreenDlg* screen : m_pAssistScreens) {
        if (screen != except && screen->Talks())
            return true;
    }
    return false;
}

bool CAssistantScreens::AnyAudio(const CAssistantScreenDlg* except) const {
    for (CAssistantScreenDlg* screen : m_pAssistScreens) {
        if (screen != except && screen->AudioOn())
            return true;
    }
    return false;
}

// A null source means the drag began on the main screen. The main window is then not tried as a
// target, and the search goes straight to the assistant screens.
bool CAssistantScreens::Drop(CVideoWnd& cell, CAssistantScreenDlg* from, QPoint global) {
    // Once the point lies in the main window's frame the answer is final: if no cell is hit, the
    // result is false and the assistant screens are not tried. In loop view the main area is
    // passed over.
    if (from && !m_mainArea.IsLoopView() && m_mainArea.window()->frameGeometry().contains(global)) {
        const int target = m_mainArea.HitTestCell(global);
        return target >= 0 && DropOn(m_mainArea, target, cell, from, nullptr);
    }
    for (CAssistantScreenDlg* screen : m_pAssistScreens) {
        // The source screen and patrolling screens are no targets. The first remaining screen that
        // contains the point decides, even when no cell of it is hit.
        if (screen == from || screen->IsPatrolling() || !screen->Contains(global))
            continue;
        const int target = screen->HitTestCell(global);
        return target >= 0 && DropOn(screen->Area(), target, cell, from, screen);
    }
    return false;
}

// Audio and talk follow the camera: the side that plays or talks (the
// target tested first) stops, and the other side starts once the cameras
// are exchanged. The main screen has no audio switch of its own.
bool CAssistantScreens::DropOn(CBackVideo& target, int targetCell, CVideoWnd& cell, CAssistantScreenDlg* from,
                               CAssistantScreenDlg* to) {
    // A null screen stands for the main screen here and in the helpers below; for audio it gives
    // false.
    const auto playsAudio = [](CVideoWnd& wnd, CAssistantScreenDlg* screen) {
        return screen && screen->AudioOn() && wnd.Channel() && wnd.Channel()->AudioState() == 2;
    };
    // This is a toggle, so a screen must be known to play before it is called to stop it. A null
    // screen is ignored.
    const auto toggleAudio = [](CAssistantScreenDlg* screen) {
        if (screen)
            screen->OnToolButton(CAssistantScreenDlg::kAudio, SKINBUTTON_UP, 0);
    };
    const auto talks = [this](CAssistantScreenDlg* screen) {
        return screen ? screen->Talks() : m_mainHost.Talks();
    };
    const auto toggleTalk = [this](CAssistantScreenDlg* screen) {
        if (screen)
            screen->ToggleTalk(false);
        else
            m_mainHost.ToggleTalk();
    };
    CVideoWnd* targetWnd = target.Cell(targetCell);
    // Both states are read before the exchange, because afterwards each cell window holds the
    // other camera. The source counts only if the target does not play, so at most one of the two
    // flags is true.
    const bool targetAudio = playsAudio(*targetWnd, to);
    const bool sourceAudio = !targetAudio && playsAudio(cell, from);
    toggleAudio(targetAudio ? to : sourceAudio ? from : nullptr);
    // The icon tells that this very cell talks, while the helper confirms that its screen still
    // does. As with audio, at most one side is chosen.
    const bool targetTalking = targetWnd->IsIconOn(CVideoWnd::TalkIcon) && talks(to);
    const bool sourceTalking = !targetTalking && cell.IsIconOn(CVideoWnd::TalkIcon) && talks(from);
    if (targetTalking)
        toggleTalk(to);
    else if (sourceTalking)
        toggleTalk(from);
    // Exchanged only after the old side has stopped. The target cell then becomes the active one
    // and the source area drops its selection, so the selection follows the dragged camera.
    cell.Area().SwapAcrossScreens(cell.Index(), target, targetCell);
    target.SetActiveCell(targetCell);
    target.SetActiveScreen();
    cell.Area().ClearCellSelection();
    // The roles are reversed compared with the stop above. If the target screen played, the source
    // screen is switched on now; if the source is the main screen, the pointer is null and the
    // audio stays off.
    toggleAudio(targetAudio ? from : sourceAudio ? to : nullptr);
    if (targetTalking)
        toggleTalk(from);
    else if (sourceTalking)
        toggleTalk(to);
    return true;
}
