#pragma once

#include "controls/SkinButtonCallback.h"

#include <QPushButton>

// A dialog push button that reports the left button's press and release
// separately, so that its owner can start an action on press and stop it on
// release. The button keeps the mouse while pressed, so a release outside
// it is reported too.
class CMyPTZButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

    // The owner keeps the control id here; it is passed back in the callback.
    void SetUserValue(int value) { m_nUserValue = value; }
    int UserValue() const { return m_nUserValue; }
    void SetCallback(PTZBUTTON_CALLBACK callback) { m_callback = std::move(callback); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_nUserValue = 0;
    PTZBUTTON_CALLBACK m_callback;
};
