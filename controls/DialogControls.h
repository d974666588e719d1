#pragma once

#include "controls/LangNumbers.h"
#include "controls/DialogField.h"

#include <QRect>
#include <QWidget>
#include <functional>
#include <utility>

// Controls of the dialogs built in code: each carries its control number,
// by which the language file translates it and tests find it.
namespace DialogControls {

template <typename Widget, typename... Args>
Widget* Add(QWidget* dialog, int control, const QRect& at, Args&&... args)
{
    auto* widget = new Widget(std::forward<Args>(args)..., dialog);
    if (control > 0)
        LangNumbers::SetControlNumber(widget, control);
    widget->setGeometry(at);
    return widget;
}

// The child that carries the control number, or null.
template <typename Widget = QWidget> Widget* Find(const QWidget* dialog, int control)
{
    for (Widget* child : dialog->findChildren<Widget*>()) {
        if (LangNumbers::ControlNumber(child) == control)
            return child;
    }
    return nullptr;
}

// Shows the field error's message and puts the focus on its control.
inline void ShowFieldError(QWidget* dialog, const FIELD_ERROR& error, const std::function<void(const QString&)>& show)
{
    show(error.strMessage);
    if (QWidget* control = Find(dialog, error.nControl))
        control->setFocus();
}

} // namespace DialogControls
