/*
 * Turns typed entries and language-file texts into calibration values and messages, and maps boxes
 * and points between window and video pixels. The functions keep no state. An entry passes a
 * character check before CTemperatureEntry reads and converts it; FaceInVideo scales from window
 * to video, and PointInWindow goes the opposite way.
 */
#include "screening/HumanCalibrationRules.h"

#include "screening/TemperatureEntry.h"

#include "common/Lang.h"

namespace {

// A position outside the text counts as no letter, so a C at either end can stand alone.
bool IsLetter(const QString& text, qsizetype at) {
    return at >= 0 && at < text.size() && text.at(at).isLetter();
}

// "C" as a unit letter: a C standing alone, not part of a word.
QString UnitLettersToFahrenheit(const QString& text) {
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        // "(C)" becomes "(F)", while the C of "Celsius" stays.
        if (out.at(i) == QLatin1Char('C') && !IsLetter(out, i - 1) && !IsLetter(out, i + 1))
            out[i] = QLatin1Char('F');
    }
    return out;
}

QString Bound(float celsius) {
    return QString::asprintf("%.1f", CTemperatureEntry::FromCelsius(celsius, 1));
}

bool SubjectTextValid(const QString& text) {
    if (text.isEmpty() || text.startsWith(QLatin1Char('.')) || text.endsWith(QLatin1Char('.')))
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A "-" passes only at index 0. isDigit also accepts digits of other scripts, which the
        // test against 128 refuses.
        if (c == QLatin1Char('-') ? i != 0 : !(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('.'))
            return false;
    }
    const qsizetype lastDot = text.lastIndexOf(QLatin1Char('.'));
    // Refuses "-.5", where no digit stands before the point.
    return !(lastDot == 1 && text.startsWith(QLatin1Char('-')));
}

} // namespace

std::optional<float> CHumanCalibrationRules::ParseSubject(const QString& text, int unit) {
    if (!SubjectTextValid(text))
        return std::nullopt;
    return CTemperatureEntry::ToCelsius(CTemperatureEntry::LeadingNumber(text), unit);
}

bool CHumanCalibrationRules::InRange(float celsius) {
    return CTemperatureEntry::WithinCelsius(celsius, kLowest, kHighest);
}

QString CHumanCalibrationRules::ExpandEscapes(QString text) {
    return text.replace(QStringLiteral("\\r"), QStringLiteral("\r")).replace(QStringLiteral("\\n"), QStringLiteral("\n"));
}

QString CHumanCalibrationRules::RetryText(const QString& text, int unit) {
    QString shown = ExpandEscapes(text);
    if (unit != 1)
        return shown;
    // The bounds are found by exact spelling: "36.2" becomes "97.2" and "38.0" becomes "100.4",
    // but a text that says "38" keeps it. The two literals must follow kLowest and kHighest.
    return UnitLettersToFahrenheit(shown)
        .replace(QStringLiteral("36.2"), Bound(kLowest))
        .replace(QStringLiteral("38.0"), Bound(kHighest));
}

QString CHumanCalibrationRules::ResultText(int code) {
    // Indexed by the code; slot 0 is not read because 0 returns earlier. Codes outside 0 to 6,
    // negative ones included, get text 1013 with their number.
    static constexpr unsigned kTexts[] = {0, 983, 1008, 1009, 1010, 1011, 1012};
    if (code == 0)
        return {};
    if (code > 0 && code <= 6)
        return GetLangString(kTexts[code]);
    return FormatLangString(1013, code);
}

RAVEL_RECT CHumanCalibrationRules::FaceBox(QSize window) {
    if (window.width() <= 0 || window.height() <= 0)
        return {};
    const int w = window.width();
    const int h = window.height();
    // Multiplied before dividing to keep precision: a 640 x 480 window gives half = 168 and the
    // box 152, 72, 488, 408.
    const int half = h * 7 / 20;
    return {w / 2 - half, h / 2 - half, w / 2 + half, h / 2 + half};
}

RAVEL_RECT CHumanCalibrationRules::FaceInVideo(const RAVEL_RECT& box, QSize window, QSize video) {
    if (window.isEmpty() || video.isEmpty())
        return {};
    const float sx = float(video.width()) / float(window.width());
    const float sy = float(video.height()) / float(window.height());
    // Each axis has its own scale, and the cast drops fractions. From a 640 x 480 window to 1280 x
    // 960 video, a left edge of 152 becomes 304.
    return {int(box.left * sx), int(box.top * sy), int(box.right * sx), int(box.bottom * sy)};
}

QPoint CHumanCalibrationRules::PointInWindow(int x, int y, QSize window, QSize video) {
    if (window.isEmpty() || video.isEmpty())
        return {};
    const float sx = float(video.width()) / float(window.width());
    const float sy = float(video.height()) / float(window.height());
    // Adding 0.5 rounds to the nearest pixel: at a scale of 2, x = 305 gives 152.5 and so 153.
    return {int(x / sx + 0.5f), int(y / sy + 0.5f)};
}
