/*
 * Shows a numbered language text in a Qt message box driven by the Windows MB_ type bits, and
 * reports the answer as a Windows ID value. The type is split into bit fields for the buttons, the
 * icon and the default button. The result is read from the box after it has run, so the box must
 * still exist then.
 */
#include "common/LangMessageBox.h"

#include "common/Lang.h"

#include <QApplication>
#include <QPushButton>
#include <utility>
#include <vector>

namespace {
using Buttons = std::vector<std::pair<QMessageBox::StandardButton, int>>;

Buttons ButtonsOf(unsigned type) {
    // The low four bits choose the set, and an unlisted value gives OK alone. The order within a
    // set matters, because the default button is found by its index.
    switch (type & 0xF) {
    case MB_OKCANCEL:
        return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
        return {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MB_RETRYCANCEL:
        return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    default:
        return {{QMessageBox::Ok, IDOK}};
    }
}

QMessageBox::Icon IconOf(unsigned type) {
    switch (type & 0xF0) {
    case MB_ICONHAND:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONASTERISK:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}
} // namespace

// The caller owns the box even when it has a parent; Qt detaches a child that is deleted first.
std::unique_ptr<QMessageBox> CreateLangMessageBox(unsigned id, unsigned type, QWidget* parent) {
    auto box = std::make_unique<QMessageBox>(parent);
    box->setWindowTitle(QApplication::applicationDisplayName());
    box->setText(GetLangString(id));
    box->setIcon(IconOf(type));
    const Buttons buttons = ButtonsOf(type);
    for (const auto& [button, result] : buttons)
        box->addButton(button);
    // MB_DEFBUTTON2 is 0x100 and gives index 1, which is No for MB_YESNO. An index past the set
    // leaves the choice to Qt.
    const size_t defaultIndex = (type & 0xF00) >> 8;
    if (defaultIndex < buttons.size())
        box->setDefaultButton(buttons[defaultIndex].first);
    return box;
}

int MessageBoxResult(const QMessageBox& box) {
    // Works because the buttons were added as standard ones. When none was clicked this is
    // NoButton, which ends as IDCANCEL.
    switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Ok:
        return IDOK;
    case QMessageBox::Abort:
        return IDABORT;
    case QMessageBox::Retry:
        return IDRETRY;
    case QMessageBox::Ignore:
        return IDIGNORE;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    default:
        return IDCANCEL;
    }
}

int LangMessageBox(unsigned id, unsigned type, unsigned /*helpId*/) {
    // Without an active window the parent is null and the box stands alone.
    const auto box = CreateLangMessageBox(id, type, QApplication::activeWindow());
    box->exec();
    return MessageBoxResult(*box);
}
