#pragma once

#include <QPushButton>

// A keypad push button that tells its parent (an IKeyButtonOwner) when the
// left button goes down and comes up on it, by its control number
// (LangNumbers::ControlNumber).
class CMyKeyButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
