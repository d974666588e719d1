#pragma once

#include "platform/fenwaro/Fenwaro.h"
#include "platform/ravelink/Ravelink.h"

#include <QPoint>
#include <QSize>
#include <QString>

// The blackbody calibration window's state, free of widgets: the rectangle
// the operator drags over the video (client pixels of the video window),
// the set-point check and the reference sent to the device. The device
// accepts set-points of 35.0 to 36.0 Celsius; a Fahrenheit entry is checked
// after conversion against that range.
class CBlackbodyForm {
public:
    static constexpr float kLowest = 35.0f;
    static constexpr float kHighest = 36.0f;

    // The mouse over the video window; inside: the point lies in the
    // window's client rectangle (edges included).
    void Press(QPoint point, bool inside);
    void Move(QPoint point, bool inside);
    void Release(QPoint point, bool inside);
    bool HasRectangle() const { return m_hasRect; }
    bool Dragging() const { return m_dragging; }
    QPoint First() const { return m_first; }
    QPoint Second() const { return m_second; }

    // "35.0-36.0C", or the same bounds in Fahrenheit ("95.0-96.8F").
    static QString RangeText(int unit);

    enum class Step {
        FocusEdit,    // nothing entered
        ClearEdit,    // the set-point lies outside the range
        NoRectangle,  // text 1014
        WaitForVideo, // the window's or the video's size is not known yet
        Send,
    };
    struct FINISH {
        Step step = Step::FocusEdit;
        float celsius = 0;
        RAVEL_RECT video; // the rectangle in video pixels
    };
    FINISH Finish(const QString& text, int unit, QSize window, QSize video) const;
    // The reference block as read from the device, made the blackbody reference.
    static void Fill(CALIB_INPUT& input, const FINISH& finish);

private:
    QPoint m_first;
    QPoint m_second;
    bool m_hasRect = false;
    bool m_dragging = false;
};
