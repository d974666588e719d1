/*
 * Keeps two kinds of state apart: m_on, which changes through SetOn, and the hover and press
 * flags, which follow the mouse. PictureToDraw combines m_on and m_hover with the enabled state,
 * and the setters request a repaint only on a real change. A click does not switch m_on here; the
 * callback hears of it.
 */
#include "controls/MyTwoButton.h"

#include <QMouseEvent>

bool CMyTwoButton::Create(unsigned id, QWidget* parent, SKINBUTTON_CALLBACK callback) {
    m_callback = std::move(callback);
    CreateChild(id, parent);
    return true;
}

bool CMyTwoButton::LoadBitmaps(const QString& normal, const QString& on, const QString& hover,
                               const QString& disabled, int cx, int cy) {
    return LoadPictures({normal, on, hover, disabled}, 2, cx, cy);
}

void CMyTwoButton::SetOn(int on) {
    if (on == m_on)
        return;
    m_on = on;
    update();
}

const QPixmap* CMyTwoButton::PictureToDraw() const {
    const QPixmap* normal = Pictures().At(kNormal);
    // On wins over hover and disabled, so a disabled button that is on still shows its on picture.
    if (m_on)
        return Pictures().At(kOn);
    if (isEnabled())
        return m_hover && Pictures().At(kHover) ? Pictures().At(kHover) : normal;
    const QPixmap* disabled = Pictures().At(kDisabled);
    return disabled ? disabled : normal;
}

void CMyTwoButton::SetHover(bool hover) {
    if (hover == m_hover)
        return;
    m_hover = hover;
    update();
}

void CMyTwoButton::mouseMoveEvent(QMouseEvent* event) {
    if (m_on || !Pictures().At(kHover))
        return;
    if (!m_hover)
        SetHover(true);
    else if (!rect().contains(event->position().toPoint()))
        SetHover(false);
}

// Without a held button Qt reports leaving instead of moves outside.
void CMyTwoButton::leaveEvent(QEvent*) {
    // While the left button is held, mouseMoveEvent clears the hover instead.
    if (!m_on && !m_pressed && Pictures().At(kHover))
        SetHover(false);
}

void CMyTwoButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    CallSkinButton(m_callback, Id(), SKINBUTTON_DOWN, *event, parentWidget());
}

void CMyTwoButton::mouseReleaseEvent(QMouseEvent* event) {
    // A release counts only after a press that began on this button.
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    SetHover(false);
    update();
    CallSkinButton(m_callback, Id(), SKINBUTTON_UP, *event, parentWidget());
}
