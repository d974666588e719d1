#pragma once

#include "controls/SkinButtonCallback.h"
#include "controls/SkinWidget.h"

// The general skinned push button: normal, pressed, hover and disabled
// pictures and a latched look; reports the left button going down on it
// (SKINBUTTON_DOWN) and coming up inside it (SKINBUTTON_UP).
class CMyFourButton : public CSkinWidget {
    Q_OBJECT
public:
    bool Create(unsigned id, QWidget* parent, SKINBUTTON_CALLBACK callback);
    // Normal is required; empty names of the others are skipped. The button
    // takes the normal picture's size. False, with no picture kept, when a
    // given file cannot be loaded.
    bool LoadBitmaps(const QString& normal, const QString& pressed, const QString& hover, const QString& disabled,
                     int cx, int cy);
    void SetChecked(bool checked);
    bool IsChecked() const { return m_latched; }

protected:
    const QPixmap* PictureToDraw() const override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    enum Slot : size_t { kNormal, kPressed, kHover, kDisabled };
    enum Look { kLookNormal, kLookPressed, kLookHover };

    void SetLook(Look look);
    void PointerLeft();

    SKINBUTTON_CALLBACK m_callback;
    Look m_look = kLookNormal;
    bool m_pressed = false;
    bool m_tracking = false;
    bool m_latched = false;
};
