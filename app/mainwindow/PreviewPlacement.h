#pragma once

#include <QPoint>

#include <vector>

class CTermCamera;
class CTermServer;
class IPreviewScreen;
class QTreeWidgetItem;

// Where the device tree's double clicks, selections and drops put cameras:
// the target screen, page and cell, and which placing operation of the page
// model or the screen runs (SERVERACTION and CAMERAACTION of the system
// parameters choose). The first screen is the main screen, the others the
// assistant screens in order. GUI thread only.
class CPreviewPlacement {
public:
    explicit CPreviewPlacement(std::vector<IPreviewScreen*> screens);

    // Double click on a tree item: a camera, or the cameras of a server, go
    // to the screen(s) holding the selection. Nothing while the main screen
    // patrols, and nothing for a group.
    void OnDoubleClick(const QTreeWidgetItem* item);
    // The tree's selection changed: the screen that shows the camera brings
    // its page and cell forward and takes the selection.
    void OnSelectionChanged(const QTreeWidgetItem* item);
    // A drag may start from the item (no screen patrols; a group, server or
    // camera item).
    bool CanStartDrag(const QTreeWidgetItem* item) const;
    // The dragged item was dropped at a global point; true when it was
    // placed on a screen (the item then becomes the tree's selection).
    bool Drop(const QTreeWidgetItem* item, const QPoint& global);

private:
    IPreviewScreen& Main() const { return *m_screens.front(); }
    std::vector<IPreviewScreen*> Assistants() const;
    std::vector<IPreviewScreen*> Targets() const;

    void PlaceServer(const QTreeWidgetItem* item, const std::vector<IPreviewScreen*>& targets);
    int PlaceEachCamera(const CTermServer& server, const std::vector<IPreviewScreen*>& targets, int action);
    void BringForward(const CTermCamera* camera, const std::vector<IPreviewScreen*>& targets);
    void PlaceCamera(CTermCamera* camera, IPreviewScreen& screen);
    static void PlaceOnMain(CTermCamera* camera, IPreviewScreen& screen, int action);
    static void PlaceOnAssistant(CTermCamera* camera, IPreviewScreen& screen, int action);
    // The camera's page shown, its cell active and selected; false when the
    // screen does not hold it.
    static bool ShowCameraCell(const CTermCamera* camera, IPreviewScreen& screen);
    void TakeSelection(IPreviewScreen& screen);
    void DropOn(const QTreeWidgetItem* item, IPreviewScreen& screen, int page, int cell);

    std::vector<IPreviewScreen*> m_screens;
};
