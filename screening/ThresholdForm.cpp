/*
 * Holds the edit's text, the unit it is in and the Celsius threshold; a unit click rewrites the
 * text, and OnSure turns it into the result.
 */
#include "screening/ThresholdForm.h"

#include "screening/TemperatureEntry.h"

namespace {

QString Shown(float value) {
    return QString::asprintf("%.1f", value);
}

} // namespace

CThresholdForm::CThresholdForm(float celsius, int unit)
    : m_celsius(celsius), m_unit(unit == 1 ? 1 : 0), m_shownUnit(m_unit),
      m_text(Shown(CTemperatureEntry::FromCelsius(celsius, m_unit))) {}

void CThresholdForm::OnUnit(int unit) {
    if (unit == m_shownUnit)
        return;
    const std::optional<float> value = CTemperatureEntry::CompleteNumber(m_text);
    if (!value)
        return;
    // The text is read in the old unit and passes through Celsius: 98.6 in unit 1 becomes 37.0 in
    // unit 0.
    const float celsius = CTemperatureEntry::ToCelsius(*value, m_shownUnit);
    m_shownUnit = unit;
    m_unit = unit;
    m_text = Shown(CTemperatureEntry::FromCelsius(celsius, unit));
}

CThresholdForm::Sure CThresholdForm::OnSure(int radioUnit) {
    QString compact = m_text;
    compact.remove(QLatin1Char(' '));
    if (compact.isEmpty())
        return Sure::FocusEdit;
    const std::optional<float> value = CTemperatureEntry::CompleteNumber(compact);
    if (!value)
        return Sure::NotANumber;
    // The result is stored before the range check so that the caller can still take it after
    // Confirm. In unit 1, 113 gives 45 and Accept; 115 gives about 46.1 and Confirm.
    m_celsius = CTemperatureEntry::ToCelsius(*value, radioUnit);
    m_unit = radioUnit;
    return CTemperatureEntry::WithinCelsius(m_celsius, kLowest, kHighest) ? Sure::Accept : Sure::Confirm;
}
