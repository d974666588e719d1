/*
 * Adapts the main video area to the two interfaces through which previews and alarms drive a
 * screen. Showing, selecting and searching go to the area, while placing cameras changes the
 * global page group. Both interfaces declare some of the same queries, one const and one not,
 * hence the paired overloads with equal results.
 */
#include "app/mainwindow/MainScreen.h"

#include "model/VexoLoopGroup.h"
#include "model/VexoPage.h"
#include "model/VexoPageGroup.h"
#include "video/BackVideo.h"
#include "video/VideoChannel.h"
#include "video/VideoWnd.h"

// The page group must exist before this call, as it is dereferenced unchecked; the loop group is
// handed out as a pointer that may be null.
CVexoPageGroup& CMainScreen::Pages() {
    return *g_pPageGroup;
}

CVexoLoopGroup* CMainScreen::Loops() {
    return g_pLoopGroup;
}

void CMainScreen::ShowFirstPage() {
    if (m_area.PageCount() == 0)
        return;
    const CVexoPageGroup* group = m_area.PageGroup();
    // Without a stored page, -1 is passed as the cell, the same value ShowPage(int) always gives.
    const int stored = group && !group->m_listPages.empty() ? group->m_listPages.front()->m_nActiveCell : -1;
    m_area.ShowPage(0, stored, false);
}

// Cells without a channel are skipped.
void CMainScreen::OpenShownChannels() {
    for (int cell = 0; cell < m_area.CellCount(); ++cell) {
        if (CVideoChannel* channel = m_area.Cell(cell)->Channel())
            channel->OpenChannel(true, false);
    }
}

bool CMainScreen::IsPatrolling() const {
    return m_area.IsLoopView();
}

bool CMainScreen::HoldsSelection() const {
    return m_area.IsActiveScreen();
}

void CMainScreen::HoldSelection() {
    m_area.SetActiveScreen();
}

void CMainScreen::ClearCellSelection() {
    m_area.ClearCellSelection();
}

int CMainScreen::CurrentPage() const {
    return m_area.CurrentPage();
}

int CMainScreen::ActiveCell() const {
    return m_area.GetActiveCellIndex();
}

int CMainScreen::PageCount() const {
    return m_area.PageCount();
}

void CMainScreen::ShowPage(int page) {
    m_area.ShowPage(page, -1, false);
}

void CMainScreen::SelectCell(int cell) {
    m_area.SetActiveCell(cell);
}

int CMainScreen::FindPageOfCamera(const CTermCamera* camera) const {
    return m_area.FindPageOfCamera(camera);
}

int CMainScreen::FindCellOfCamera(const CTermCamera* camera) const {
    return m_area.FindCellOfCamera(camera);
}

// A hidden area contains no point. Otherwise its rectangle is compared in screen coordinates: at
// (100, 50) with size 640 by 480 it covers x 100 to 739 and y 50 to 529.
bool CMainScreen::Contains(const QPoint& global) const {
    return m_area.isVisible() && QRect(m_area.mapToGlobal(QPoint(0, 0)), m_area.size()).contains(global);
}

int CMainScreen::HitTestCell(const QPoint& global) const {
    return m_area.HitTestCell(global);
}

void CMainScreen::PlaceCamera(CTermCamera* camera, int& page, int& cell) {
    Pages().PlaceCamera(camera, page, cell, false);
}

void CMainScreen::PlaceServerCameras(const CTermServer* server, int& page, int& cell) {
    Pages().PlaceServerCameras(server, page, cell);
}

void CMainScreen::PlaceGroupCameras(const CTermData* group, int& page, int& cell) {
    Pages().PlaceGroupCameras(group, page, cell);
}

void CMainScreen::ReleaseAllCells() {
    for (int cell = 0; cell < m_area.CellCount(); ++cell)
        m_area.ReleaseCell(cell);
}

void CMainScreen::RebuildPages(bool show) {
    m_area.SyncScreenPages(show);
}

void CMainScreen::ResetPages() {
    m_area.ResetPages();
}

// Starts from the current page and active cell. Both are local copies, so a position written back
// by the page group is dropped; the alarm side can look the camera up with the Find calls. Unlike
// the three-argument overload, this one passes true as the last argument.
void CMainScreen::PlaceCamera(CTermCamera* camera) {
    int page = CurrentPage();
    int cell = ActiveCell();
    Pages().PlaceCamera(camera, page, cell, true);
}

int CMainScreen::FindPageOfCamera(CTermCamera* camera) {
    return m_area.FindPageOfCamera(camera);
}

int CMainScreen::CurrentPage() {
    return m_area.CurrentPage();
}

int CMainScreen::FindCellOfCamera(CTermCamera* camera) {
    return m_area.FindCellOfCamera(camera);
}

void CMainScreen::SetActiveCell(int cell) {
    m_area.SetActiveCell(cell);
}

ICellView* CMainScreen::SelectedCell() {
    return m_area.SelectedCell();
}
