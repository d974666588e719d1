/*
 * Reports left-button presses and releases to the parent widget before the normal QPushButton
 * handling. The parent is checked by dynamic_cast at each event, so under a parent that is no
 * IKeyButtonOwner the button works without reporting.
 */
#include "controls/MyKeyButton.h"

#include "controls/LangNumbers.h"
#include "controls/KeyButtonOwner.h"

#include <QMouseEvent>

void CMyKeyButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        if (auto* owner = dynamic_cast<IKeyButtonOwner*>(parentWidget()))
            owner->OnKeyButtonDown(LangNumbers::ControlNumber(this));
    QPushButton::mousePressEvent(event);
}

void CMyKeyButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        if (auto* owner = dynamic_cast<IKeyButtonOwner*>(parentWidget()))
            owner->OnKeyButtonUp(LangNumbers::ControlNumber(this));
    QPushButton::mouseReleaseEvent(event);
}
