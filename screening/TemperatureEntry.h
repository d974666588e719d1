#pragma once

#include <QString>

#include <optional>

// Temperatures as the calibration and threshold windows show and read them:
// unit 0 Celsius, 1 Fahrenheit; everything sent to a device is Celsius.
class CTemperatureEntry {
public:
    static float ToCelsius(float value, int unit);
    static float FromCelsius(float celsius, int unit);
    static QChar UnitLetter(int unit) { return unit == 1 ? QLatin1Char('F') : QLatin1Char('C'); }
    // Inclusive, to a hundredth of a degree, so that a bound converted from
    // the other unit still counts as inside.
    static bool WithinCelsius(float celsius, float low, float high);
    // The number the text starts with (0 when none), as C's atof reads it.
    static float LeadingNumber(const QString& text);
    // The text without blanks when all of it is one number, else nothing.
    static std::optional<float> CompleteNumber(const QString& text);
};
