/*
 * Holds two pictures and paints the one the state selects, at the size taken from the off picture.
 * LoadBitmaps must succeed first, since without a picture paintEvent draws nothing.
 */
#include "controls/TwoStateButton.h"

#include "controls/SkinBitmap.h"

#include <QPainter>

CTwoStateButton::CTwoStateButton(QWidget* parent) : QAbstractButton(parent) {}

bool CTwoStateButton::LoadBitmaps(const QString& offFile, const QString& onFile, int cx, int cy) {
    m_bmpOff = QPixmap();
    m_bmpOn = QPixmap();
    const bool ownSize = cx == 0 && cy == 0;
    const QImage off = ownSize ? CSkinBitmap::Load(offFile, m_cx, m_cy) : CSkinBitmap::Load(offFile, cx, cy);
    if (off.isNull())
        return false;
    // From here m_cx and m_cy are the off picture's size, which a 0 x 0 request then uses for the
    // on picture.
    m_cx = off.width();
    m_cy = off.height();
    const QImage on = ownSize ? CSkinBitmap::Load(onFile, m_cx, m_cy) : CSkinBitmap::Load(onFile, cx, cy);
    if (on.isNull())
        return false;
    m_bmpOff = QPixmap::fromImage(off);
    m_bmpOn = QPixmap::fromImage(on);
    resize(m_cx, m_cy);
    update();
    return true;
}

void CTwoStateButton::SetState(int state) {
    if (state == m_nState)
        return;
    m_nState = state;
    update();
}

void CTwoStateButton::MoveTo(int x, int y) { move(x, y); }

void CTwoStateButton::paintEvent(QPaintEvent*) {
    // Zero selects the off picture, and any other value the on picture.
    const QPixmap& picture = m_nState ? m_bmpOn : m_bmpOff;
    if (picture.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_cx, m_cy, picture);
}
