#pragma once

#include <QWidget>

class CMyListCtrl;

// The small up-down control at the right end of a CMyListCtrl row: a click
// on its upper half steps the row up (+1), on its lower half down (-1).
class CMySpinButton : public QWidget {
    Q_OBJECT
public:
    // The list treats id - 1000 as the row.
    CMySpinButton(CMyListCtrl* list, int id, QWidget* parent);

    int Id() const { return m_id; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    CMyListCtrl* m_list;
    int m_id;
};
