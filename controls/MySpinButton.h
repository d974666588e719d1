#pragma once

#include <QBasicTimer>
#include <QWidget>

class CMyListCtrl;

// The small up-down control at the right end of a CMyListCtrl row: a press
// on its upper half steps the row up (+1), on its lower half down (-1), and
// the step repeats while the button is held (at the style's spin box delay
// and rate) until it is released, the control is disabled or hidden, or a
// modal window opens over it.
class CMySpinButton : public QWidget {
    Q_OBJECT
public:
    // The list treats id - 1000 as the row.
    CMySpinButton(CMyListCtrl* list, int id, QWidget* parent);

    int Id() const { return m_id; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool event(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    CMyListCtrl* m_list;
    int m_id;
    int m_delta = 0;
    QBasicTimer m_repeat;
};
