#pragma once

#include "support/TempProgramFolder.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

// Small helpers of the control tests: solid-colour picture files and mouse
// events sent straight to a widget (as if it held the mouse).
namespace ControlsFixtures {

inline QString WriteSolidBmp(const TempProgramFolder& folder, const QString& relative, QSize size,
                             const QColor& colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = folder.File(relative);
    folder.Write(relative, QByteArray());
    image.save(path, "BMP");
    return path;
}

inline void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    Qt::MouseButtons held = Qt::NoButton;
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
        held = button;
    else if (type == QEvent::MouseMove)
        held = button;
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, modifiers);
    QApplication::sendEvent(widget, &event);
}

// The colour a widget draws at a point.
inline QColor PixelAt(QWidget* widget, QPoint at) { return widget->grab().toImage().pixelColor(at); }

} // namespace ControlsFixtures
