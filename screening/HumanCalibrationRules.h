#pragma once

#include "platform/ravelink/Ravelink.h"

#include <QPoint>
#include <QSize>
#include <QString>

#include <optional>

// The rules of the forehead-thermometer calibration, free of windows: the
// subject's entry, the accepted reference range, the texts shown, and the
// face box in the wizard's video window and in video pixels. A size of 0
// means "not known yet": nothing is drawn or measured then.
class CHumanCalibrationRules {
public:
    static constexpr float kLowest = 36.2f;
    static constexpr float kHighest = 38.0f;

    // The subject dialog's entry in the unit, as Celsius; nothing when the
    // text is refused (a blank, empty, a "-" not first, a "." first or last,
    // the last "." right after a leading "-", any other character than
    // digits, "-" and ".").
    static std::optional<float> ParseSubject(const QString& text, int unit);
    static bool InRange(float celsius);
    // Text 986 as shown: escapes made line breaks; in Fahrenheit its unit
    // letters and its two bounds converted.
    static QString RetryText(const QString& text, int unit);
    // The two-character escapes "\r" and "\n" of a language file's text
    // become line breaks.
    static QString ExpandEscapes(QString text);
    // The text of a calibration result code (empty for 0, success).
    static QString ResultText(int code);

    // (w/2 - half, h/2 - half, w/2 + half, h/2 + half) with half = h * 7 / 20;
    // all zero while the window's size is not known.
    static RAVEL_RECT FaceBox(QSize window);
    // The box scaled to video pixels; all zero while a size is not known.
    static RAVEL_RECT FaceInVideo(const RAVEL_RECT& box, QSize window, QSize video);
    // The hottest point of the video in window pixels.
    static QPoint PointInWindow(int x, int y, QSize window, QSize video);
};
