/*
 * Colours a label through its palette: the setters store a colour, and ApplyColours writes both
 * into the palette.
 */
#include "controls/ColorStatic.h"

#include <QGuiApplication>
#include <QScreen>

CColorStatic::CColorStatic(QWidget* parent) : QLabel(parent), m_background(palette().color(QPalette::Button)) {
    // Without this the label would not fill itself with the palette's Window colour.
    setAutoFillBackground(true);
    ApplyColours();
}

void CColorStatic::SetBkColor(const QColor& color) {
    m_background = color;
    ApplyColours();
    repaint();
}

void CColorStatic::SetTextColor(const QColor& color) {
    m_text = color;
    ApplyColours();
    update();
}

void CColorStatic::ApplyColours() {
    QPalette colours = palette();
    colours.setColor(QPalette::Window, m_background);
    colours.setColor(QPalette::WindowText, m_text);
    setPalette(colours);
}

int CColorStatic::BoldFontHeight(int screenWidth) {
    // The cast drops the fraction, so adding 0.5 rounds: a width of 1920 gives 33.75 + 0.5, hence
    // 34.
    return static_cast<int>(static_cast<float>(screenWidth * 18) / 1024.0f + 0.5f);
}

void CColorStatic::SetBoldFont(bool bold) {
    if (!bold) {
        setFont(QFont());
        return;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    QFont boldFont(QStringLiteral("Arial"));
    boldFont.setBold(true);
    // Without a screen the width counts as 1024, giving 18 pixels.
    boldFont.setPixelSize(BoldFontHeight(screen ? screen->geometry().width() : 1024));
    setFont(boldFont);
}
