#pragma once

#include "controls/SkinButtonCallback.h"
#include "controls/SkinWidget.h"

// A lamp-like skinned button: normal, on, hover and disabled pictures; the
// owner sets it on. Reports presses and releases like CMyFourButton, but a
// release counts wherever the mouse is.
class CMyTwoButton : public CSkinWidget {
    Q_OBJECT
public:
    bool Create(unsigned id, QWidget* parent, SKINBUTTON_CALLBACK callback);
    // Normal and on are required; empty hover or disabled names are skipped.
    bool LoadBitmaps(const QString& normal, const QString& on, const QString& hover, const QString& disabled, int cx,
                     int cy);
    void SetOn(int on);
    int IsOn() const { return m_on; }

protected:
    const QPixmap* PictureToDraw() const override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    enum Slot : size_t { kNormal, kOn, kHover, kDisabled };

    void SetHover(bool hover);

    SKINBUTTON_CALLBACK m_callback;
    int m_on = 0;
    bool m_hover = false;
    bool m_pressed = false;
};
