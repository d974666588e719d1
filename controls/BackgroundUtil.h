#pragma once

#include <QImage>
#include <QRect>
#include <QString>

class QPainter;

// Holds a background picture and tiles it over an area; a base of the
// skinned dialogs.
class CBackgroundUtil {
public:
    // Drops the current background; an empty path leaves none and succeeds.
    // Otherwise loads the file and reports its height and width.
    virtual bool SetBitmap(const QString& path, int* heightOut, int* widthOut);
    virtual ~CBackgroundUtil() = 0;
    // Copies the picture at full size in rows and columns from the painter's
    // origin until the area's width and height are covered; the painter's
    // clipping cuts the last ones. False without a picture.
    virtual bool TileBitmap(QPainter* painter, const QRect& area) const;
    virtual bool LoadBitmapFile(const QString& path);

    // The loaded picture (null when none), e.g. for a window-region scan.
    const QImage& Bitmap() const { return m_bitmap; }

private:
    QImage m_bitmap;
};
