#pragma once

#include <QString>

// The head-detection threshold dialog's state, free of widgets. The camera
// keeps the threshold in Celsius; the dialog shows and reads it in the unit
// the operator picks. Only a complete number is taken; one outside 30-45
// Celsius is taken after the operator confirmed it.
class CThresholdForm {
public:
    static constexpr float kLowest = 30.0f;
    static constexpr float kHighest = 45.0f;

    // The camera's threshold (Celsius) and unit (0 C, 1 F).
    CThresholdForm(float celsius, int unit);

    // What the edit shows ("%.1f" in the shown unit) and the shown unit.
    const QString& Text() const { return m_text; }
    void SetText(const QString& text) { m_text = text; }
    int ShownUnit() const { return m_shownUnit; }
    int Unit() const { return m_unit; }
    float Threshold() const { return m_celsius; }

    // A unit radio clicked: the edit's number is converted to it; an empty
    // or broken edit stays as it is.
    void OnUnit(int unit);

    enum class Sure {
        FocusEdit,   // nothing entered
        NotANumber,  // refused; the edit gets the focus
        Confirm,     // outside the usual range: take it only when confirmed
        Accept,
    };
    // Checks the edit with the radio's unit; Accept and Confirm keep the
    // threshold (Celsius) and the unit to return.
    Sure OnSure(int radioUnit);

private:
    float m_celsius;
    int m_unit;
    int m_shownUnit;
    QString m_text;
};
