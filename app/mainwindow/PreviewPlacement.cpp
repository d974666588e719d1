/*
 * Turns double clicks, selection changes and drops of the device tree into calls on the preview
 * screens. A double click takes its screens from Targets and goes to PlaceServer or PlaceCamera,
 * where the system parameters choose the operation. A drop finds screen and cell from the mouse
 * position and goes to DropOn, which does not read those parameters. A selection change places
 * nothing; ShowCameraCell only brings the camera into view. TakeSelection moves the selection
 * between screens, and Targets reads it for the next double click.
 */
#include "app/mainwindow/PreviewPlacement.h"

#include "app/tree/DeviceTreeView.h"
#include "app/mainwindow/IPreviewScreen.h"
#include "model/SysParam.h"
#include "model/TermData.h"
#include "model/VexoPageGroup.h"

#include <algorithm>

namespace {
// Read at each use, so a changed parameter counts from the next double click; without parameters
// the action is 0.
int ServerAction() { return g_pSysParam ? g_pSysParam->SERVERACTION : 0; }
int CameraAction() { return g_pSysParam ? g_pSysParam->CAMERAACTION : 0; }

// The action places into the active cell (1 and any value but 2) or cell 0 (2).
int CellFor(int action, const IPreviewScreen& screen) { return action == 2 ? 0 : screen.ActiveCell(); }

bool Holds(IPreviewScreen& screen, const CTermCamera* camera) { return screen.Pages().FindCamera(camera) >= 0; }
} // namespace

// The list must hold at least the main screen, since Main() takes the front and Assistants()
// starts one past it. The screens are not owned and must outlive this object.
CPreviewPlacement::CPreviewPlacement(std::vector<IPreviewScreen*> screens) : m_screens(std::move(screens)) {}

std::vector<IPreviewScreen*> CPreviewPlacement::Assistants() const {
    return {m_screens.begin() + 1, m_screens.end()};
}

std::vector<IPreviewScreen*> CPreviewPlacement::Targets() const {
    if (Main().HoldsSelection())
        return {&Main()};
    std::vector<IPreviewScreen*> targets = Assistants();
    // Each assistant screen that holds the selection is a target. With none the list is empty and
    // a double click places nothing.
    std::erase_if(targets, [](const IPreviewScreen* screen) { return !screen->HoldsSelection(); });
    return targets;
}

void CPreviewPlacement::OnDoubleClick(const QTreeWidgetItem* item) {
    if (Main().IsPatrolling())
        return;
    const std::vector<IPreviewScreen*> targets = Targets();
    if (CDeviceTreeView::ServerOf(item)) {
        PlaceServer(item, targets);
    } else if (CTermCamera* camera = CDeviceTreeView::CameraOf(item)) {
        for (IPreviewScreen* screen : targets)
            PlaceCamera(camera, *screen);
    }
}

void CPreviewPlacement::PlaceServer(const QTreeWidgetItem* item, const std::vector<IPreviewScreen*>& targets) {
    const CTermServer* server = CDeviceTreeView::ServerOf(item);
    const int action = ServerAction();
    // Action 0 hands the server over as a whole, to the page model on the main screen and to the
    // screen itself on an assistant. Any other action places camera by camera.
    if (action == 0) {
        for (IPreviewScreen* screen : targets) {
            // Page and cell are fresh for each screen, so placing on one does not shift the start
            // on the next.
            int page = screen->CurrentPage();
            int cell = screen->ActiveCell();
            if (screen->IsMain())
                screen->Pages().PlaceServerCameras(server, page, cell);
            else
                screen->PlaceServerCameras(server, page, cell);
        }
        return;
    }
    // Nothing placed can mean that the targets already hold the cameras, so the double click then
    // shows the first enabled one instead. A server without enabled cameras does nothing.
    if (PlaceEachCamera(*server, targets, action) > 0)
        return;
    const auto first = std::ranges::find_if(server->m_listCameras, [](const auto& c) { return !c->m_bDisabled; });
    if (first != server->m_listCameras.end())
        BringForward(first->get(), targets);
}

// Each camera not yet on a target screen goes to that screen's next free
// cell, the page of one placement being the start page of the next. The
// count of cameras placed.
int CPreviewPlacement::PlaceEachCamera(const CTermServer& server, const std::vector<IPreviewScreen*>& targets,
                                       int action) {
    // One running page per target, under the same index as in targets, so each screen fills up
    // independently.
    std::vector<int> pages;
    for (const IPreviewScreen* screen : targets)
        pages.push_back(screen->CurrentPage());
    int placed = 0;
    for (const auto& camera : server.m_listCameras) {
        if (camera->m_bDisabled)
            continue;
        for (size_t t = 0; t < targets.size(); ++t) {
            IPreviewScreen& screen = *targets[t];
            // Checked per screen: a camera held by one target still goes to the others.
            if (Holds(screen, camera.get()))
                continue;
            // The start cell is taken anew for each camera; only the page carries over.
            int cell = CellFor(action, screen);
            // A negative result means not placed. The count is per screen: three cameras placed on
            // two screens give 6.
            if (screen.Pages().PlaceCamera(camera.get(), pages[t], cell, false) >= 0)
                ++placed;
        }
    }
    return placed;
}

void CPreviewPlacement::BringForward(const CTermCamera* camera, const std::vector<IPreviewScreen*>& targets) {
    for (IPreviewScreen* screen : targets) {
        // Stops at the first target that lacks the camera; the targets after it are left as they
        // are.
        if (!ShowCameraCell(camera, *screen))
            return;
    }
}

// A camera already on the target screen stays where it is.
void CPreviewPlacement::PlaceCamera(CTermCamera* camera, IPreviewScreen& screen) {
    if (Holds(screen, camera))
        return;
    if (screen.IsMain())
        PlaceOnMain(camera, screen, CameraAction());
    else
        PlaceOnAssistant(camera, screen, CameraAction());
}

// Actions 1 and 2 use PlaceCamera, starting at the active cell and at cell 0. Any other value, 0
// included, uses MoveCamera with the active cell.
void CPreviewPlacement::PlaceOnMain(CTermCamera* camera, IPreviewScreen& screen, int action) {
    int page = screen.CurrentPage();
    int cell = CellFor(action, screen);
    if (action == 1 || action == 2)
        screen.Pages().PlaceCamera(camera, page, cell, false);
    else
        screen.Pages().MoveCamera(camera, page, cell, false);
}

void CPreviewPlacement::PlaceOnAssistant(CTermCamera* camera, IPreviewScreen& screen, int action) {
    int page = screen.CurrentPage();
    int cell = CellFor(action, screen);
    // Unlike on the main screen, action 0 goes through the screen itself and not through its page
    // model.
    if (action == 0)
        screen.PlaceCamera(camera, page, cell);
    else if (action == 1 || action == 2)
        screen.Pages().PlaceCamera(camera, page, cell, false);
    else
        screen.Pages().MoveCamera(camera, page, cell, false);
}

bool CPreviewPlacement::ShowCameraCell(const CTermCamera* camera, IPreviewScreen& screen) {
    const int page = screen.FindPageOfCamera(camera);
    if (page < 0)
        return false;
    // The page is changed before the cell is looked up and selected, and only when it is not the
    // current one already.
    if (page != screen.CurrentPage())
        screen.ShowPage(page);
    if (const int cell = screen.FindCellOfCamera(camera); cell >= 0)
        screen.SelectCell(cell);
    // True as soon as a page holds the camera, even if no cell was found to select.
    return true;
}

void CPreviewPlacement::OnSelectionChanged(const QTreeWidgetItem* item) {
    const CTermCamera* camera = CDeviceTreeView::CameraOf(item);
    if (!camera || Main().IsPatrolling())
        return;
    // The main screen comes first: when it holds the camera, the assistant screens are not
    // searched.
    if (ShowCameraCell(camera, Main())) {
        TakeSelection(Main());
        return;
    }
    // There is no stop at the first match, so each assistant screen holding the camera shows it
    // and takes the selection.
    for (IPreviewScreen* screen : Assistants()) {
        if (ShowCameraCell(camera, *screen))
            TakeSelection(*screen);
    }
}

// The main screen taking the selection clears the marks of every assistant
// screen; an assistant screen taking it clears the main screen's.
void CPreviewPlacement::TakeSelection(IPreviewScreen& screen) {
    screen.HoldSelection();
    if (!screen.IsMain()) {
        Main().ClearCellSelection();
        return;
    }
    for (IPreviewScreen* assistant : Assistants())
        assistant->ClearCellSelection();
}

bool CPreviewPlacement::CanStartDrag(const QTreeWidgetItem* item) const {
    // A patrol on any screen blocks the drag, while a double click asks the main screen only.
    const bool patrolling = std::ranges::any_of(m_screens, [](const IPreviewScreen* s) { return s->IsPatrolling(); });
    return !patrolling && (CDeviceTreeView::GroupOf(item) || CDeviceTreeView::ServerOf(item) ||
                           CDeviceTreeView::CameraOf(item));
}

bool CPreviewPlacement::Drop(const QTreeWidgetItem* item, const QPoint& global) {
    bool placed = false;
    for (IPreviewScreen* screen : Assistants()) {
        if (!screen->Contains(global))
            continue;
        // A negative current page becomes 0, so the drop goes to the first page.
        DropOn(item, *screen, std::max(screen->CurrentPage(), 0), screen->HitTestCell(global));
        TakeSelection(*screen);
        placed = true;
    }
    if (placed)
        return true;
    // Reached only when no assistant screen contains the point; a point outside the main screen's
    // cells then places nothing.
    const int cell = Main().HitTestCell(global);
    if (cell < 0)
        return false;
    DropOn(item, Main(), Main().CurrentPage(), cell);
    TakeSelection(Main());
    return true;
}

// The main screen's page model places; an assistant screen places itself.
void CPreviewPlacement::DropOn(const QTreeWidgetItem* item, IPreviewScreen& screen, int page, int cell) {
    CVexoPageGroup& pages = screen.Pages();
    if (CTermCamera* camera = CDeviceTreeView::CameraOf(item)) {
        // A dropped camera is not checked with Holds as on a double click, so one already on the
        // screen goes through the operation too.
        if (screen.IsMain())
            pages.MoveCamera(camera, page, cell, false);
        else
            screen.PlaceCamera(camera, page, cell);
    } else if (const CTermServer* server = CDeviceTreeView::ServerOf(item)) {
        if (screen.IsMain())
            pages.PlaceServerCameras(server, page, cell);
        else
            screen.PlaceServerCameras(server, page, cell);
    } else if (const CTermData* group = CDeviceTreeView::GroupOf(item)) {
        if (screen.IsMain())
            pages.PlaceGroupCameras(group, page, cell);
        else
            screen.PlaceGroupCameras(group, page, cell);
    }
}
