#pragma once

#include "config/CamScheduleRows.h"

#include <QPoint>
#include <array>

class QComboBox;
class QLineEdit;
class QWidget;

// The seven schedule rows of a page: a day combo and four time edits per
// row, each control numbered from its first number by the row.
class CScheduleRowsView {
public:
    struct FIRST_CONTROLS {
        int nDay;
        int nStartHour;
        int nStartMinute;
        int nEndHour;
        int nEndMinute;
    };

    CScheduleRowsView(QWidget* parent, const FIRST_CONTROLS& controls, const QPoint& topLeft);

    void Show(const CamScheduleRows& rows);
    CamScheduleRows Read() const;

private:
    struct ROW {
        QComboBox* day;
        QLineEdit* startHour;
        QLineEdit* startMinute;
        QLineEdit* endHour;
        QLineEdit* endMinute;
    };
    std::array<ROW, CamScheduleRows::kRows> m_rows{};
};
