/*
 * Declares the four QProxyStyle hooks through which CPVMenu items get their colours, sizes and
 * margins.
 */
#pragma once

#include <QProxyStyle>

// Draws and measures the items of CPVMenu menus.
class CPVMenuStyle : public QProxyStyle {
    Q_OBJECT
public:
    // The one instance, owned by the application.
    static CPVMenuStyle* Instance();

    // Paints one item of a CPVMenu; other elements and widgets go to the base style.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    // For a CPVMenu item the given size is replaced by the menu's own measurement.
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;

private:
    // Private, so that Instance is the way to get a style.
    CPVMenuStyle();
};
