/*
 * Lays out a grid of day and time controls on a page and copies whole schedules into and out of
 * it. The constructor creates the widgets with the page as their parent and keeps plain pointers
 * to them, so the view must not be used once the page is gone. Show and Read are mirror images
 * that move text without checking it; judging the times is left to the caller.
 */
#include "config/ScheduleRowsView.h"

#include "common/Lang.h"
#include "controls/DialogControls.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {
constexpr unsigned kFirstDayText = 581;
constexpr int kRowHeight = 28;

QLineEdit* TimeEdit(QWidget* parent, int control, int x, int y)
{
    auto* edit = DialogControls::Add<QLineEdit>(parent, control, QRect(x, y, 32, 22));
    // The limit holds for text set by Show as well as for typing: QLineEdit cuts anything longer.
    edit->setMaxLength(3);
    return edit;
}
} // namespace

CScheduleRowsView::CScheduleRowsView(QWidget* parent, const FIRST_CONTROLS& controls, const QPoint& at)
{
    using DialogControls::Add;
    // The position in the combo is the day code itself, so the texts must be added in code order.
    // Code 2, for example, shows text 581 + 2 = 583.
    QStringList days;
    for (int i = 0; i < CamScheduleRows::kDayCodes; ++i)
        days << GetLangString(kFirstDayText + unsigned(i));
    for (int i = 0; i < CamScheduleRows::kRows; ++i) {
        // Row 2 of a view placed at y = 10 sits at 10 + 2 * 28 = 66, and its controls are numbered
        // two above the first ones.
        const int y = at.y() + i * kRowHeight;
        ROW& row = m_rows[i];
        row.day = Add<QComboBox>(parent, controls.nDay + i, QRect(at.x(), y, 130, 22));
        row.day->addItems(days);
        Add<QLabel>(parent, -1, QRect(at.x() + 140, y, 64, 22), QStringLiteral("开始时间:"));
        row.startHour = TimeEdit(parent, controls.nStartHour + i, at.x() + 206, y);
        Add<QLabel>(parent, -1, QRect(at.x() + 240, y, 8, 22), QStringLiteral(":"));
        row.startMinute = TimeEdit(parent, controls.nStartMinute + i, at.x() + 250, y);
        Add<QLabel>(parent, -1, QRect(at.x() + 300, y, 64, 22), QStringLiteral("结束时间:"));
        row.endHour = TimeEdit(parent, controls.nEndHour + i, at.x() + 366, y);
        Add<QLabel>(parent, -1, QRect(at.x() + 400, y, 8, 22), QStringLiteral(":"));
        row.endMinute = TimeEdit(parent, controls.nEndMinute + i, at.x() + 410, y);
    }
}

void CScheduleRowsView::Show(const CamScheduleRows& rows)
{
    for (int i = 0; i < CamScheduleRows::kRows; ++i) {
        const SCHEDULE_ROW_TEXT& text = rows.rows[i];
        // A code outside the list leaves the combo without a selection, and Read then returns -1
        // for that row.
        m_rows[i].day->setCurrentIndex(text.nDayCode);
        m_rows[i].startHour->setText(text.strStartHour);
        m_rows[i].startMinute->setText(text.strStartMinute);
        m_rows[i].endHour->setText(text.strEndHour);
        m_rows[i].endMinute->setText(text.strEndMinute);
    }
}

CamScheduleRows CScheduleRowsView::Read() const
{
    CamScheduleRows rows;
    for (int i = 0; i < CamScheduleRows::kRows; ++i) {
        // Filled by position, so the order here must follow the members of SCHEDULE_ROW_TEXT.
        // Empty edits come back as empty strings.
        rows.rows[i] = {m_rows[i].day->currentIndex(), m_rows[i].startHour->text(), m_rows[i].startMinute->text(),
                        m_rows[i].endHour->text(), m_rows[i].endMinute->text()};
    }
    return rows;
}
