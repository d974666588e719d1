#pragma once

class CTermCamera;
class ICellView;

// A screen's video area and page group as the alarm linkage switches them
// to an alarming camera (the main screen or an assistant screen). GUI
// thread.
class IAlarmScreen {
public:
    virtual ~IAlarmScreen() = default;

    virtual bool InPatrolView() = 0;
    virtual bool HasPages() = 0;
    // Places the camera into a page, forcing a cell when none is free.
    virtual void PlaceCamera(CTermCamera* camera) = 0;
    // -1 when no page or cell shows the camera.
    virtual int FindPageOfCamera(CTermCamera* camera) = 0;
    virtual int CurrentPage() = 0;
    virtual void ShowPage(int page) = 0;
    virtual int FindCellOfCamera(CTermCamera* camera) = 0;
    virtual void SetActiveCell(int cell) = 0;
    // The area's selected cell; null when none.
    virtual ICellView* SelectedCell() = 0;
};
