#pragma once

#include "app/mainwindow/IPreviewScreen.h"
#include "video/IAlarmScreen.h"

class CBackVideo;

// The main screen as the preview placement, the model reload and the alarm
// linkage see it: the main video area with the process-wide page and patrol
// groups (g_pPageGroup, g_pLoopGroup). GUI thread only.
class CMainScreen : public IPreviewScreen, public IAlarmScreen {
public:
    explicit CMainScreen(CBackVideo& area) : m_area(area) {}

    // Shows page 0 with the cell stored in the first page when the page
    // table is not empty.
    void ShowFirstPage();
    // Opens the channels of the cameras that the current page shows.
    void OpenShownChannels();

    // ---- IPreviewScreen ----
    bool IsMain() const override { return true; }
    CVexoPageGroup& Pages() override;
    CVexoLoopGroup* Loops() override;
    bool IsPatrolling() const override;
    bool HoldsSelection() const override;
    void HoldSelection() override;
    void ClearCellSelection() override;
    int CurrentPage() const override;
    int ActiveCell() const override;
    int PageCount() const override;
    void ShowPage(int page) override;
    void SelectCell(int cell) override;
    int FindPageOfCamera(const CTermCamera* camera) const override;
    int FindCellOfCamera(const CTermCamera* camera) const override;
    bool Contains(const QPoint& global) const override;
    int HitTestCell(const QPoint& global) const override;
    void PlaceCamera(CTermCamera* camera, int& page, int& cell) override;
    void PlaceServerCameras(const CTermServer* server, int& page, int& cell) override;
    void PlaceGroupCameras(const CTermData* group, int& page, int& cell) override;
    void ReleaseAllCells() override;
    void RebuildPages(bool show) override;
    void ResetPages() override;

    // ---- IAlarmScreen ----
    bool InPatrolView() override { return IsPatrolling(); }
    bool HasPages() override { return PageCount() > 0; }
    void PlaceCamera(CTermCamera* camera) override;
    int FindPageOfCamera(CTermCamera* camera) override;
    int CurrentPage() override;
    int FindCellOfCamera(CTermCamera* camera) override;
    void SetActiveCell(int cell) override;
    ICellView* SelectedCell() override;

private:
    CBackVideo& m_area;
};
