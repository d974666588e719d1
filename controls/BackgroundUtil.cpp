/*
 * Loads a background picture and repeats it over an area.
 */
#include "controls/BackgroundUtil.h"

#include "controls/SkinBitmap.h"

#include <QPainter>

// Pure virtual in the class, yet needed here because derived destructors call it.
CBackgroundUtil::~CBackgroundUtil() = default;

bool CBackgroundUtil::SetBitmap(const QString& path, int* heightOut, int* widthOut) {
    m_bitmap = QImage();
    if (path.isEmpty())
        return true;
    // On failure the previous picture is already gone and the outputs stay untouched.
    if (!LoadBitmapFile(path))
        return false;
    if (heightOut)
        *heightOut = m_bitmap.height();
    if (widthOut)
        *widthOut = m_bitmap.width();
    return true;
}

bool CBackgroundUtil::LoadBitmapFile(const QString& path) {
    m_bitmap = CSkinBitmap::Load(path);
    return !m_bitmap.isNull();
}

bool CBackgroundUtil::TileBitmap(QPainter* painter, const QRect& area) const {
    if (m_bitmap.isNull())
        return false;
    // A 100-pixel-wide picture over a width of 250 is drawn at x 0, 100 and 200.
    for (int y = 0; y < area.height(); y += m_bitmap.height())
        for (int x = 0; x < area.width(); x += m_bitmap.width())
            painter->drawImage(x, y, m_bitmap);
    return true;
}
