#pragma once

#include <QRect>
#include <QString>

class QPainter;

// What the overlay over a channel's live picture shows: the screening
// region (in video pixels) and the temperature at the point under the
// mouse, in its label rectangle (in surface pixels).
struct OverlayState {
    bool regionShown = false;
    bool regionHidden = false;
    int regionLeft = 0;
    int regionTop = 0;
    int regionRight = 0;
    int regionBottom = 0;
    int videoWidth = 0;
    int videoHeight = 0;
    bool labelOn = false;   // temperature link open and point queries allowed
    QRect label;
    float temperature = 0;  // Celsius
    int unit = 0;           // 0 Celsius, 1 Fahrenheit
};

// Draws the overlay onto a frame of the given size. Allocates nothing but
// the label text.
class COverlayPainter {
public:
    static void Paint(QPainter& painter, int width, int height, const OverlayState& state);
    // "%.1fC", or "%.1fF" converted when the camera reports Fahrenheit.
    static QString LabelText(float celsius, int unit);

private:
    static void PaintRegion(QPainter& painter, int width, int height, const OverlayState& state);
    static void PaintLabel(QPainter& painter, const OverlayState& state);
};
