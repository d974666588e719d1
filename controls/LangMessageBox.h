#pragma once

#include <QMessageBox>
#include <memory>

// Message-box types (buttons | icon | default button) and the results, with
// the values the callers of the system pass and test.
enum : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_ICONHAND = 0x10,
    MB_ICONERROR = MB_ICONHAND,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONWARNING = MB_ICONEXCLAMATION,
    MB_ICONASTERISK = 0x40,
    MB_ICONINFORMATION = MB_ICONASTERISK,
    MB_DEFBUTTON1 = 0x0,
    MB_DEFBUTTON2 = 0x100,
    MB_DEFBUTTON3 = 0x200,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

// Shows the translated text of that number in the application's message box
// (captioned with the application's title), over the modal dialog or the
// active window, else over the shown main window, and returns the button
// pressed.
// The help id is accepted for the callers' sake; there is no help system.
int LangMessageBox(unsigned id, unsigned type = MB_OK, unsigned helpId = 0);

// The box LangMessageBox shows, not yet shown; centred as below.
std::unique_ptr<QMessageBox> CreateLangMessageBox(unsigned id, unsigned type, QWidget* parent = nullptr);
// Centres the box (each time it is shown) on its parent's window while that
// window is shown, else on the screen.
void CentreOnOwnerWhenShown(QWidget& box);
// The result of a box's button (IDCANCEL for a box closed otherwise).
int MessageBoxResult(const QMessageBox& box);
