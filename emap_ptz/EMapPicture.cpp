/*
 * Loads a map's picture once per path and draws the one held.
 */
#include "emap_ptz/EMapPicture.h"

#include "emap_ptz/VexoEMapTerm.h"

bool CEMapPicture::Load(const CVexoEMapTerm& map)
{
    if (m_bTried && map.m_strBitmap == m_strTried)
        return IsLoaded();
    // Recorded before loading, so a failed path also counts as tried.
    m_bTried = true;
    m_strTried = map.m_strBitmap;
    m_loader.Free();
    return m_loader.Load(map.m_strBitmap);
}

void CEMapPicture::Draw(QPainter* painter, const QRect& area) const { m_loader.Draw(painter, area); }
