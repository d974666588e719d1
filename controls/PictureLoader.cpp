/*
 * Reads picture data into one QImage and draws from it. Load checks and reads the file, then
 * passes its bytes to LoadFromBuffer, which does the decoding.
 */
#include "controls/PictureLoader.h"

#include "controls/Skin.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>

bool CPictureLoader::Load(const QString& path) {
    m_error.clear();
    QFile file(CSkin::ResolvePath(path));
    if (path.isEmpty() || !file.exists())
        return false;
    Free();
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = file.errorString();
        return false;
    }
    return LoadFromBuffer(file.readAll());
}

bool CPictureLoader::LoadFromBuffer(const QByteArray& data) {
    Free();
    m_error.clear();
    QBuffer buffer;
    buffer.setData(data);
    // The reader gets no file name, so the format is found from the data and the extension plays
    // no part. It opens the closed buffer itself.
    QImageReader reader(&buffer);
    // An animated picture gives its first frame.
    m_picture = reader.read();
    if (m_picture.isNull())
        m_error = reader.errorString();
    return IsLoaded();
}

void CPictureLoader::Draw(QPainter* painter, const QRect& dest, const QRect* source) const {
    if (!painter || m_picture.isNull())
        return;
    if (source)
        painter->drawImage(dest, m_picture, *source);
    else
        painter->drawImage(dest, m_picture);
}

void CPictureLoader::Free() { m_picture = QImage(); }
