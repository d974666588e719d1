#pragma once

#include <QColor>
#include <QLabel>

// A static text with its own background and text colours, optionally in a
// bold screen-scaled font.
class CColorStatic : public QLabel {
    Q_OBJECT
public:
    explicit CColorStatic(QWidget* parent = nullptr);

    // Redraws at once.
    void SetBkColor(const QColor& color);
    void SetTextColor(const QColor& color);
    // Bold: "Arial" bold, (screen width x 18 / 1024 + 0.5) pixels high;
    // otherwise the default font.
    void SetBoldFont(bool bold);
    static int BoldFontHeight(int screenWidth);

private:
    void ApplyColours();

    QColor m_background;
    QColor m_text = Qt::black;
};
