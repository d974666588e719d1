/*
 * Keeps the dragged rectangle as two corner points in window pixels and turns it, with the entered
 * set-point, into a calibration reference. Press, Move and Release maintain the corners; Finish
 * checks everything and names the next step; Fill copies a finished result into the device's
 * block. Fill should get only a result whose step is Send, since otherwise the video rectangle was
 * not computed.
 */
#include "screening/BlackbodyForm.h"

#include "screening/TemperatureEntry.h"

#include <algorithm>

void CBlackbodyForm::Press(QPoint point, bool inside) {
    if (!inside)
        return;
    // Both corners start at the same point, so a new press discards the earlier rectangle and a
    // click without a drag counts as none in Finish.
    m_first = m_second = point;
    m_hasRect = m_dragging = true;
}

void CBlackbodyForm::Move(QPoint point, bool inside) {
    if (m_hasRect && m_dragging && inside)
        m_second = point;
}

void CBlackbodyForm::Release(QPoint point, bool inside) {
    if (inside && m_dragging)
        m_second = point;
    // Ends the drag even outside the window; the second corner then stays at the last point
    // inside.
    m_dragging = false;
}

QString CBlackbodyForm::RangeText(int unit) {
    return QString::asprintf("%.1f-%.1f%c", CTemperatureEntry::FromCelsius(kLowest, unit),
                             CTemperatureEntry::FromCelsius(kHighest, unit),
                             CTemperatureEntry::UnitLetter(unit).toLatin1());
}

CBlackbodyForm::FINISH CBlackbodyForm::Finish(const QString& text, int unit, QSize window, QSize video) const {
    FINISH finish;
    if (text.isEmpty())
        return finish;
    finish.celsius = CTemperatureEntry::ToCelsius(CTemperatureEntry::LeadingNumber(text), unit);
    // Compared in Celsius whatever the unit: 96.0 F is about 35.6 and passes, 97.0 F is about 36.1
    // and does not.
    if (!CTemperatureEntry::WithinCelsius(finish.celsius, kLowest, kHighest)) {
        finish.step = Step::ClearEdit;
        return finish;
    }
    if (!m_hasRect || m_first.x() == m_second.x() || m_first.y() == m_second.y()) {
        finish.step = Step::NoRectangle;
        return finish;
    }
    // Also guards the divisions below against a zero window size.
    if (window.isEmpty() || video.isEmpty()) {
        finish.step = Step::WaitForVideo;
        return finish;
    }
    const auto scale = [](int value, int to, int from) {
        // Negative values are cut to 0 first, as they would wrap to huge unsigned numbers.
        // Example: x 100 in a window 640 wide, with video 1920 wide, gives 100 * 1920 / 640 = 300;
        // fractions are dropped.
        return int(unsigned(std::max(0, value)) * unsigned(to) / unsigned(from));
    };
    // The drag may run in any direction, so the corners are sorted.
    const int left = std::min(m_first.x(), m_second.x());
    const int right = std::max(m_first.x(), m_second.x());
    const int top = std::min(m_first.y(), m_second.y());
    const int bottom = std::max(m_first.y(), m_second.y());
    finish.video = {scale(left, video.width(), window.width()), scale(top, video.height(), window.height()),
                    scale(right, video.width(), window.width()), scale(bottom, video.height(), window.height())};
    finish.step = Step::Send;
    return finish;
}

void CBlackbodyForm::Fill(CALIB_INPUT& input, const FINISH& finish) {
    input.enable = 1;
    input.mode = 0;
    input.x = static_cast<int16_t>(finish.video.left);
    input.y = static_cast<int16_t>(finish.video.top);
    // The block takes a size, not a second corner: left 300 and right 900 give width 600.
    input.width = static_cast<int16_t>(finish.video.right - finish.video.left);
    input.height = static_cast<int16_t>(finish.video.bottom - finish.video.top);
    input.temperature = finish.celsius;
}
