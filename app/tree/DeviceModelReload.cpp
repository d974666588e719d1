/*
 * Run swaps the model in three steps whose order matters: LetGo detaches the views and closes the
 * channels, Replace deletes the old tree and loads its successor, and Bind connects views, screens
 * and global models to the new objects. The caller's unique_ptr is refilled in place, so a raw
 * pointer into the old tree must not be kept across Run.
 */
#include "app/tree/DeviceModelReload.h"

#include "app/tree/DeviceTreeView.h"
#include "app/tree/IModelReloadHost.h"
#include "app/mainwindow/IPreviewScreen.h"
#include "emap_ptz/VexoEMapGroup.h"
#include "model/RecGroup.h"
#include "model/VexoAudioBroadcast.h"
#include "model/VexoLoopGroup.h"
#include "model/VexoPageGroup.h"
#include "tvwall/DeCoderGroup.h"

CDeviceModelReload::CDeviceModelReload(IModelReloadHost& host, CDeviceTreeView& tree,
                                       std::vector<IPreviewScreen*> screens, std::mutex& flowMutex)
    : m_host(host), m_tree(tree), m_screens(std::move(screens)), m_flowMutex(flowMutex) {}

void CDeviceModelReload::Run(std::unique_ptr<CRecGroup>& model) {
    // Without an old model nothing has to let go, and only the load and the bind run.
    if (model)
        LetGo(*model);
    Replace(model);
    Bind(*model);
}

void CDeviceModelReload::LetGo(CRecGroup& model) {
    m_host.CloseAudioBroadcast();
    m_host.ClearEMapViews();
    for (IPreviewScreen* screen : m_screens)
        screen->ReleaseAllCells();
    model.CloseAllChannels();
    m_tree.Clear();
}

void CDeviceModelReload::Replace(std::unique_ptr<CRecGroup>& model) {
    std::lock_guard lock(m_flowMutex);
    // The reset comes first so that the old tree is gone before the new one is constructed;
    // assigning make_unique directly would keep both alive for a moment.
    model.reset();
    model = std::make_unique<CRecGroup>();
    model->LoadTree();
    // Set after LoadTree and still under the lock, so a holder of the same mutex does not meet a
    // half-loaded tree.
    CRecGroup::SetProcessTree(model.get());
}

void CDeviceModelReload::Bind(CRecGroup& model) {
    // Fill goes first because it also creates the live channels, streams and box controllers.
    m_tree.Fill(model);
    m_tree.ExpandFirstRoot();
    model.ResolveAlarmLinks();
    for (IPreviewScreen* screen : m_screens)
        screen->Pages().ResolveCameras();
    // The main screen's pages are rebuilt here, ahead of the global models; BindScreen therefore
    // rebuilds only the other screens.
    if (!m_screens.empty())
        m_screens.front()->RebuildPages(true);
    if (g_pEMapGroup)
        g_pEMapGroup->ResolveDevices();
    if (g_pAudioBroadcast)
        g_pAudioBroadcast->ResolveServers();
    if (g_pDecoderGroup)
        g_pDecoderGroup->ResolveCameras();
    m_host.ReloadEMapTrees();
    for (IPreviewScreen* screen : m_screens)
        BindScreen(*screen);
}

// Pages rebuilt and shown, patrol pages bound, the video area reset to its
// first page; the main screen holds the selection, the others clear theirs.
void CDeviceModelReload::BindScreen(IPreviewScreen& screen) {
    if (!screen.IsMain())
        screen.RebuildPages(true);
    if (CVexoLoopGroup* loops = screen.Loops())
        loops->ResolveCameras();
    screen.ResetPages();
    if (screen.PageCount() > 0)
        screen.ShowPage(0);
    if (screen.IsMain())
        screen.HoldSelection();
    else
        screen.ClearCellSelection();
}
