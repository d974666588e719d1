#pragma once

#include "alarms/AlarmListModel.h"
#include "common/MessageReceiver.h"

#include <QDialog>
#include <QPoint>

class QComboBox;
class QPushButton;
class QTreeView;

// The real-time alarm list (dialog 259), a panel of the main window: alarms
// arrive as WM_ALARM_LIST_ADD with an ALARM_LIST_ITEM, newest first, at most
// ACTUALNUM rows; "处理" and "放行" acknowledge the first selected row under
// the operator chosen in the combo box. The panel can be dragged by any free
// spot of its surface; "窗口还原" puts it back at the skin's rectangle
// "actualtimealarm". GUI thread only.
class CDlgActualTimeAlarm : public CMessageReceiver<QDialog> {
public:
    static constexpr int kDialogId = 259;

    explicit CDlgActualTimeAlarm(QWidget* parent);

    // Selects the user list's last login name in the operator combo (the
    // first entry that begins with it, in any case; none when missing).
    void SelectCurrentUser();
    // Moves the panel to the skin's rectangle "actualtimealarm".
    void RestorePlace();

    CAlarmListModel& Model() { return m_model; }
    QTreeView* List() const { return m_list; }
    QComboBox* Operators() const { return m_operators; }
    QPushButton* HandledButton() const { return m_handled; }
    QPushButton* LetPassButton() const { return m_letPass; }

protected:
    bool OnMessage(CMessageEvent& message) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void CreateControls();
    void FillOperators();
    void Acknowledge(unsigned textId);
    int FirstSelectedRow() const;
    void Layout();

    CAlarmListModel m_model;
    QComboBox* m_operators = nullptr;
    QTreeView* m_list = nullptr;
    QPushButton* m_restore = nullptr;
    QPushButton* m_handled = nullptr;
    QPushButton* m_letPass = nullptr;
    bool m_initialised = false;
    QPoint m_dragOffset; // where the drag holds the panel
};
