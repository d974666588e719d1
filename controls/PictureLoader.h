#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>

class QPainter;

// Loads a picture file (BMP, JPEG, GIF, ICO, PNG) and draws it scaled into a
// rectangle. Failures are reported to the caller, never shown.
class CPictureLoader {
public:
    // False at once, keeping the current picture, when the file does not
    // exist. Otherwise the current picture is released and the file read;
    // false with ErrorText set when it cannot be opened or is not a picture.
    bool Load(const QString& path);
    bool LoadFromBuffer(const QByteArray& data);
    bool IsLoaded() const { return !m_picture.isNull(); }
    // The picture's size in pixels; empty without one.
    QSize Size() const { return m_picture.size(); }
    // Draws the picture, or the part source (in picture pixels) of it,
    // stretched over dest. Nothing without a painter or a picture.
    void Draw(QPainter* painter, const QRect& dest, const QRect* source = nullptr) const;
    void Free();

    // Why the last load failed; empty after a success or a missing file.
    const QString& ErrorText() const { return m_error; }

private:
    QImage m_picture;
    QString m_error;
};
