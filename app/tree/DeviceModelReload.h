#pragma once

#include <memory>
#include <mutex>
#include <vector>

class CDeviceTreeView;
class CRecGroup;
class IModelReloadHost;
class IPreviewScreen;

// Replaces the live device model by servertree282.cfg after device
// management changed it. Whatever points into the old model lets go first:
// the broadcast dialog and the e-map views, then every one of the 64 cells
// of every screen (their streams stopped), then every channel and stream of
// the model is closed and the tree view emptied. The old model is deleted
// and the new one loaded under the flow mutex (g_mtxFlowPoll), which the
// statistics poll holds for its walks. Then the tree view, the live objects,
// the alarm links, the pages of every screen, the patrol, e-map,
// broadcast and decoder models are bound to the new model; every screen shows its first
// page and the main screen holds the selection. GUI thread only.
class CDeviceModelReload {
public:
    // screens: the main screen first, then the assistant screens.
    CDeviceModelReload(IModelReloadHost& host, CDeviceTreeView& tree, std::vector<IPreviewScreen*> screens,
                       std::mutex& flowMutex);

    // model: the process tree, replaced by a new one.
    void Run(std::unique_ptr<CRecGroup>& model);

private:
    void LetGo(CRecGroup& model);
    void Replace(std::unique_ptr<CRecGroup>& model);
    void Bind(CRecGroup& model);
    static void BindScreen(IPreviewScreen& screen);

    IModelReloadHost& m_host;
    CDeviceTreeView& m_tree;
    std::vector<IPreviewScreen*> m_screens;
    std::mutex& m_flowMutex;
};
