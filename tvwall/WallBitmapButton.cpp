/*
 * Loads two skin pictures with pure red masked out and paints one of them centred, picked by a
 * hover flag that the enter and leave events flip before asking for a repaint.
 */
#include "tvwall/WallBitmapButton.h"

#include "controls/Skin.h"
#include "controls/SkinBitmap.h"

#include <QBitmap>
#include <QPainter>

namespace {

QPixmap Transparent(const QImage& image)
{
    QPixmap pixmap = QPixmap::fromImage(image);
    // A failed load stays a null pixmap, which paintEvent recognises and replaces with the tooltip
    // text.
    if (!image.isNull())
        pixmap.setMask(pixmap.createMaskFromColor(QColor(255, 0, 0)));
    return pixmap;
}

} // namespace

CWallBitmapButton::CWallBitmapButton(QWidget* parent) : QAbstractButton(parent)
{
    setMouseTracking(true);
}

void CWallBitmapButton::LoadBitmaps(const QString& hoverFile, const QString& normalFile, int cx, int cy)
{
    m_hover = Transparent(CSkinBitmap::Load(CSkin::File(hoverFile), cx, cy));
    m_normal = Transparent(CSkinBitmap::Load(CSkin::File(normalFile), cx, cy));
    update();
}

void CWallBitmapButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A disabled button shows the normal picture even under the mouse, faded to 40 percent.
    const QPixmap& picture = m_over && isEnabled() ? m_hover : m_normal;
    if (picture.isNull()) {
        painter.drawText(rect(), Qt::AlignCenter, toolTip());
        return;
    }
    if (!isEnabled())
        painter.setOpacity(0.4);
    // A 24 pixel picture in a 40 pixel button starts at 8; a larger picture gets a negative start
    // and is cut on both sides.
    painter.drawPixmap((width() - picture.width()) / 2, (height() - picture.height()) / 2, picture);
}

void CWallBitmapButton::enterEvent(QEnterEvent*)
{
    m_over = true;
    update();
}

void CWallBitmapButton::leaveEvent(QEvent*)
{
    m_over = false;
    update();
}
