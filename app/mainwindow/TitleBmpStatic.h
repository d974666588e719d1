#pragma once

#include <QPixmap>
#include <QWidget>

// The static control that shows the title bitmap stretched over its whole
// area; with no bitmap it draws nothing.
class CTitleBmpStatic : public QWidget {
    Q_OBJECT
public:
    explicit CTitleBmpStatic(QWidget* parent = nullptr);

    // Replaces the bitmap by the file at its own size; a file that cannot be
    // loaded leaves none. Does not repaint.
    void SetTitleBitmap(const QString& path);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_bitmap;
};
