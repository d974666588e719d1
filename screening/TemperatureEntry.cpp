/*
 * Converts temperatures between Celsius and the shown unit, and reads typed numbers either by
 * their leading part or strictly as a whole.
 */
#include "screening/TemperatureEntry.h"

#include "common/GlobalHelpers.h"

#include <cmath>
#include <cstdlib>

float CTemperatureEntry::ToCelsius(float value, int unit) {
    return unit == 1 ? FahrenheitToCelsius(value) : value;
}

float CTemperatureEntry::FromCelsius(float celsius, int unit) {
    return unit == 1 ? CelsiusToFahrenheit(celsius) : celsius;
}

bool CTemperatureEntry::WithinCelsius(float celsius, float low, float high) {
    // Rounding both sides lets 45.004 pass a high bound of 45, while 45.006 becomes 4501
    // hundredths and fails.
    const long hundredths = std::lround(celsius * 100.0);
    return hundredths >= std::lround(low * 100.0) && hundredths <= std::lround(high * 100.0);
}

float CTemperatureEntry::LeadingNumber(const QString& text) {
    return static_cast<float>(std::atof(text.toLatin1().constData()));
}

std::optional<float> CTemperatureEntry::CompleteNumber(const QString& text) {
    QString compact = text;
    compact.remove(QLatin1Char(' '));
    bool ok = false;
    const float value = compact.toFloat(&ok);
    // toFloat also accepts inf and nan, so being finite is a separate condition.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}
