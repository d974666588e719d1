/*
 * Holds a control's state pictures as pixmaps by slot number, taking their images from CSkinBitmap
 * and giving out pointers that the next Load or Clear makes invalid.
 */
#include "controls/SkinBitmapSet.h"

#include "controls/SkinBitmap.h"

bool CSkinBitmapSet::Load(const std::vector<QString>& files, int required, int cx, int cy) {
    Clear();
    std::vector<QPixmap> loaded;
    for (size_t i = 0; i < files.size(); ++i) {
        // An optional empty name still takes a slot, so the pictures after it keep their numbers.
        if (files[i].isEmpty() && static_cast<int>(i) >= required) {
            loaded.emplace_back();
            continue;
        }
        const QImage image = CSkinBitmap::Load(files[i], cx, cy);
        if (image.isNull())
            return false;
        loaded.push_back(QPixmap::fromImage(image));
    }
    if (loaded.empty())
        return false;
    m_pixmaps = std::move(loaded);
    return true;
}

void CSkinBitmapSet::Clear() { m_pixmaps.clear(); }

const QPixmap* CSkinBitmapSet::At(size_t slot) const {
    return slot < m_pixmaps.size() && !m_pixmaps[slot].isNull() ? &m_pixmaps[slot] : nullptr;
}

QSize CSkinBitmapSet::Size() const { return m_pixmaps.empty() ? QSize() : m_pixmaps.front().size(); }
