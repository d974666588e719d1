#include "controls/SkinBitmap.h"

#include "controls/Skin.h"

#include <QImageReader>

QImage CSkinBitmap::Load(const QString& path, int cx, int cy) {
    if (path.isEmpty())
        return QImage();
    QImageReader reader(CSkin::ResolvePath(path));
    QImage image = reader.read();
    if (image.isNull())
        return image;
    const QSize size(cx > 0 ? cx : image.width(), cy > 0 ? cy : image.height());
    if (size != image.size())
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}
