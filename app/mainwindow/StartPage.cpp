/*
 * Puts cameras of the device tree on a page when the page model shows none. One camera in any cell
 * of any page is enough to leave the model alone.
 */
#include "app/mainwindow/StartPage.h"

#include "model/RecGroup.h"
#include "model/TermCamera.h"
#include "model/VexoPage.h"
#include "model/VexoPageGroup.h"

#include <algorithm>

namespace {

bool ShowsAnyCamera(const CVexoPageGroup& pages) {
    return std::ranges::any_of(pages.m_listPages, [](const auto& page) {
        return std::ranges::any_of(page->m_pCameras, [](const CTermCamera* camera) { return camera != nullptr; });
    });
}

} // namespace

bool CStartPage::FillWhenEmpty(CVexoPageGroup& pages, const CRecGroup& tree, int layout) {
    if (ShowsAnyCamera(pages))
        return false;
    std::vector<CTermCamera*> cameras;
    tree.WalkCameras(CTermData::WalkOrder::SubGroupsFirst, [&](CTermCamera& camera) {
        // A camera with neither a channel nor a stream is passed over and takes up no cell.
        if (camera.m_pChannel || camera.m_pStream)
            cameras.push_back(&camera);
        return static_cast<int>(cameras.size()) == layout;
    });
    // Returns before AddPage, so a tree without usable cameras adds no page.
    if (cameras.empty())
        return false;
    CVexoPage* page = pages.m_listPages.empty() ? pages.AddPage(layout) : pages.m_listPages.front().get();
    page->m_nLayout = layout;
    for (size_t cell = 0; cell < cameras.size(); ++cell)
        page->SetCamera(static_cast<int>(cell), cameras[cell]);
    // True also when an existing page was refilled.
    return true;
}
