#pragma once

#include <QRect>

// Where the main window puts the six screening captions and values: to the
// right of the "onview" button, in three rows above the date's bottom.
// The offsets are screen pixels and are not scaled.
struct CounterLayout {
    QRect totalCaption, totalValue;
    QRect abnormalCaption, abnormalValue;
    QRect normalCaption, normalValue;
    // Encloses all six.
    QRect area;

    // onView and date are already scaled.
    static CounterLayout Of(const QRect& onView, const QRect& date);
};
