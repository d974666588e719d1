/*
 * Turns mouse events into a look and picks the picture for it. The handlers share the current
 * look, whether the left button is held and whether hover is being tracked; SetLook repaints only
 * on a change. PictureToDraw ranks disabled first, then latched, then the look, and falls back to
 * the normal picture when the wanted one is not loaded. Presses, and releases inside the button,
 * go to the callback given to Create.
 */
#include "controls/MyFourButton.h"

#include <QMouseEvent>

bool CMyFourButton::Create(unsigned id, QWidget* parent, SKINBUTTON_CALLBACK callback) {
    m_callback = std::move(callback);
    CreateChild(id, parent);
    return true;
}

bool CMyFourButton::LoadBitmaps(const QString& normal, const QString& pressed, const QString& hover,
                                const QString& disabled, int cx, int cy) {
    // The names must stay in the order of Slot, by which PictureToDraw looks them up.
    return LoadPictures({normal, pressed, hover, disabled}, 1, cx, cy);
}

void CMyFourButton::SetChecked(bool checked) {
    if (checked == m_latched)
        return;
    m_latched = checked;
    update();
}

const QPixmap* CMyFourButton::PictureToDraw() const {
    const QPixmap* normal = Pictures().At(kNormal);
    if (!isEnabled()) {
        const QPixmap* disabled = Pictures().At(kDisabled);
        return disabled ? disabled : normal;
    }
    // A latched button stays pressed-looking under the mouse; without a pressed picture it follows
    // the look like any other.
    if (m_latched && Pictures().At(kPressed))
        return Pictures().At(kPressed);
    const QPixmap* look = nullptr;
    if (m_look == kLookPressed)
        look = Pictures().At(kPressed);
    else if (m_look == kLookHover)
        look = Pictures().At(kHover);
    return look ? look : normal;
}

void CMyFourButton::SetLook(Look look) {
    if (m_look == look)
        return;
    m_look = look;
    update();
}

// The mouse left the button: back to normal, and hover tracking ends unless
// the button is held.
void CMyFourButton::PointerLeft() {
    SetLook(kLookNormal);
    // While the button is held, tracking goes on, so that moving back inside reaches the branch in
    // mouseMoveEvent that restores the pressed look.
    if (!m_pressed)
        m_tracking = false;
}

void CMyFourButton::mouseMoveEvent(QMouseEvent* event) {
    // The first move only starts tracking and shows hover, if there is such a picture; later moves
    // check the position.
    if (!m_tracking) {
        m_tracking = true;
        if (Pictures().At(kHover))
            SetLook(kLookHover);
        return;
    }
    if (!rect().contains(event->position().toPoint()))
        PointerLeft();
    else if (m_pressed && Pictures().At(kPressed))
        SetLook(kLookPressed);
}

// Without a held button Qt reports leaving instead of moves outside.
void CMyFourButton::leaveEvent(QEvent*) {
    if (m_tracking && !m_pressed)
        PointerLeft();
}

void CMyFourButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    if (Pictures().At(kPressed))
        SetLook(kLookPressed);
    m_pressed = true;
    CallSkinButton(m_callback, Id(), SKINBUTTON_DOWN, *event, parentWidget());
}

void CMyFourButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    // Lets the next move over the button show hover again.
    m_tracking = false;
    const bool inside = rect().contains(event->position().toPoint());
    SetLook(kLookNormal);
    update();
    // Called last, once the button's own state is back at rest. Releasing outside cancels the
    // click: the look is reset but nothing is reported.
    if (inside)
        CallSkinButton(m_callback, Id(), SKINBUTTON_UP, *event, parentWidget());
}
