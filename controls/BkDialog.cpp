/*
 * Paints a dialog's background from the tiled picture, or from the palette's window colour when
 * TileBitmap reports no picture.
 */
#include "controls/BkDialog.h"

#include "controls/LangNumbers.h"

#include <QPainter>

CBkDialog::CBkDialog(int dialog, QWidget* parent) : QDialog(parent) { LangNumbers::SetDialogNumber(this, dialog); }

CBkDialog::~CBkDialog() = default;

void CBkDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!TileBitmap(&painter, rect()))
        painter.fillRect(rect(), palette().window());
}
