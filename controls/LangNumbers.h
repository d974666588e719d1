#pragma once

#include <QAction>
#include <QMenu>
#include <QVariant>
#include <QWidget>

// The resource numbers by which language files address windows: every
// dialog carries its dialog number, every control its control number, every
// menu its menu number and every menu command its command number, each as a
// property of the widget or action.
namespace LangNumbers {

inline constexpr char kDialogProperty[] = "langDialogNumber";
inline constexpr char kControlProperty[] = "langControlNumber";
inline constexpr char kMenuProperty[] = "langMenuNumber";
inline constexpr char kCommandProperty[] = "langCommandNumber";

inline void SetDialogNumber(QWidget* dialog, int number) { dialog->setProperty(kDialogProperty, number); }
inline void SetControlNumber(QWidget* control, int number) { control->setProperty(kControlProperty, number); }
inline void SetMenuNumber(QMenu* menu, int number) { menu->setProperty(kMenuProperty, number); }
inline void SetCommandNumber(QAction* command, int number) { command->setProperty(kCommandProperty, number); }

// 0 when the object carries no number.
inline int DialogNumber(const QObject* object) { return object->property(kDialogProperty).toInt(); }
inline int ControlNumber(const QObject* object) { return object->property(kControlProperty).toInt(); }
inline int MenuNumber(const QObject* object) { return object->property(kMenuProperty).toInt(); }
inline int CommandNumber(const QObject* object) { return object->property(kCommandProperty).toInt(); }
inline bool HasDialogNumber(const QObject* object) { return object->property(kDialogProperty).isValid(); }

} // namespace LangNumbers
