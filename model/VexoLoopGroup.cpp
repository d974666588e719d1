/*
 * Keeps the patrol pages of one screen and carries them between memory and their archive file.
 * Load reads into a temporary group, takes its pages over after a complete read and then binds
 * them to the device tree; Save sends the same fields through the same Serialize. Binding, loading
 * and saving share m_bDroppedAwaited: binding can set it, Load clears it, and Save refuses while
 * it is set.
 */
#include "model/VexoLoopGroup.h"

#include "common/Archive.h"
#include "model/TreeArchiveFormat.h"
#include "model/VexoPageFile.h"

#include <algorithm>

IMPLEMENT_SERIAL(CVexoLoopGroup, 0)

CVexoLoopGroup* g_pLoopGroup = nullptr;

void CVexoLoopGroup::Serialize(CArchive& ar)
{
    Transfer(ar, m_dwMagic);
    Transfer(ar, m_dwVersion);
    TransferObjectList(ar, m_listPages, CVexoLoopPage::kRecordBytes);
}

CVexoLoopPage* CVexoLoopGroup::AddPage(int layout, int dwellSeconds)
{
    auto page = std::make_unique<CVexoLoopPage>();
    page->m_nLayout = layout;
    page->m_nDwell = dwellSeconds;
    return m_listPages.emplace_back(std::move(page)).get();
}

void CVexoLoopGroup::RemovePage(const CVexoLoopPage* page)
{
    std::erase_if(m_listPages, [page](const auto& element) { return element.get() == page; });
}

void CVexoLoopGroup::RemoveEmptyPages()
{
    std::erase_if(m_listPages, [](const auto& page) { return page->m_nCount == 0; });
}

void CVexoLoopGroup::RemoveAll() { m_listPages.clear(); }

bool CVexoLoopGroup::AddCamera(CVexoLoopPage& page, CTermCamera* camera)
{
    // A null camera skips the operator message even on a full page; page.AddCamera then refuses
    // it.
    if (camera && page.IsFull()) {
        if (m_onPageFull)
            m_onPageFull();
        return false;
    }
    return page.AddCamera(camera);
}

void CVexoLoopGroup::ResolveCameras()
{
    // Asked before the pages are resolved, because resolving removes the very entries
    // AwaitsCameras looks for. The old value is kept in the expression, so a later pass that drops
    // nothing does not lift the block on saving.
    m_bDroppedAwaited = m_bDroppedAwaited ||
                        std::ranges::any_of(m_listPages, [](const auto& page) { return page->AwaitsCameras(); });
    for (const auto& page : m_listPages)
        page->ResolveCameras();
    RemoveEmptyPages();
}

QString CVexoLoopGroup::FileName(const QString& path) const
{
    return VexoPageFile::ScreenFile(path, "loopview.cfg", "loopviewassist", m_nAssistIndex);
}

bool CVexoLoopGroup::Load(const QString& path)
{
    CVexoLoopGroup read;
    m_bDroppedAwaited = false;
    if (!VexoPageFile::Load(path, FileName(path), kMagic, [&](CArchive& ar) { read.Serialize(ar); })) {
        RemoveAll();
        return false;
    }
    m_dwMagic = read.m_dwMagic;
    m_dwVersion = read.m_dwVersion;
    m_listPages.swap(read.m_listPages);
    ResolveCameras();
    return true;
}

bool CVexoLoopGroup::Save(const QString& path)
{
    if (m_bDroppedAwaited)
        return false;
    return VexoPageFile::Save(FileName(path), [this](CArchive& ar) {
        // Load copies the version found in the file into the member, so both values are set again
        // to make the written file carry the current format.
        m_dwMagic = kMagic;
        m_dwVersion = kVersion;
        Serialize(ar);
    });
}
