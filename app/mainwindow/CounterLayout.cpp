/*
 * Computes a grid of two columns and three rows from the button and date rectangles, captions on
 * the left and values on the right.
 */
#include "app/mainwindow/CounterLayout.h"

namespace {

constexpr int kGapRight = 10;
constexpr int kRaise = 37;
constexpr int kRowStep = 25;
constexpr int kNarrower = 10;

} // namespace

CounterLayout CounterLayout::Of(const QRect& onView, const QRect& date) {
    const int left = onView.x() + onView.width() + kGapRight;
    const int top = date.y() - kRaise;
    const int column = date.width() - kNarrower;
    const int row = date.height();
    const auto cell = [&](int columnIndex, int rowIndex) {
        return QRect(left + columnIndex * column, top + rowIndex * kRowStep, column, row);
    };
    CounterLayout layout;
    layout.totalCaption = cell(0, 0);
    layout.totalValue = cell(1, 0);
    layout.abnormalCaption = cell(0, 1);
    layout.abnormalValue = cell(1, 1);
    layout.normalCaption = cell(0, 2);
    layout.normalValue = cell(1, 2);
    // QRect takes its bottom right corner as inclusive, hence the subtracted point. With left 170,
    // top 13, column 80 and row 20, the corner is 329, 82 and the area measures 160 by 70.
    layout.area = QRect(QPoint(left, top), QPoint(left + 2 * column, top + 2 * kRowStep + row) - QPoint(1, 1));
    return layout;
}
