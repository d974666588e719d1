#pragma once

#include "controls/PictureLoader.h"

#include <QString>

class CVexoEMapTerm;
class QPainter;
class QRect;

// The background picture of a map, read through the picture loader. A
// missing or damaged picture leaves the map without one: it shows empty,
// with its items. A path is read once; it is read again only after the map
// names another picture, so a bad file is never retried on every paint.
class CEMapPicture {
public:
    // Reads the map's picture unless its path was the last one tried; true
    // while a picture is held.
    bool Load(const CVexoEMapTerm& map);
    bool IsLoaded() const { return m_loader.IsLoaded(); }
    QSize Size() const { return m_loader.Size(); }
    // The picture over the area; nothing without one.
    void Draw(QPainter* painter, const QRect& area) const;

private:
    CPictureLoader m_loader;
    QString m_strTried;
    bool m_bTried = false;
};
