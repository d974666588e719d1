#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>
#include <vector>

// The state pictures of a skinned control, loaded all or nothing.
class CSkinBitmapSet {
public:
    // Loads one picture per name at cx x cy (0 keeps the file's size). The
    // first `required` names must be given; a later empty name leaves its
    // slot empty. When any given file fails, nothing is kept and the result
    // is false.
    bool Load(const std::vector<QString>& files, int required, int cx, int cy);
    void Clear();

    bool IsLoaded() const { return !m_pixmaps.empty(); }
    // The picture of a slot; null when the slot is empty or nothing is loaded.
    const QPixmap* At(size_t slot) const;
    // The size of the first picture; empty when nothing is loaded.
    QSize Size() const;

private:
    std::vector<QPixmap> m_pixmaps;
};
