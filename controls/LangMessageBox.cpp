/*
 * Builds modal message boxes from a packed type number and turns the clicked button back into a
 * result number. The type's lowest four bits choose the buttons, the next four the icon and the
 * next four the default button. An event filter owned by the box centres it as it appears.
 * LangMessageBox chains the steps: find an owner window, create the box, run it, read the button.
 */
#include "controls/LangMessageBox.h"

#include "common/Lang.h"

#include <QApplication>
#include <QEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <utility>
#include <vector>

namespace {
using Buttons = std::vector<std::pair<QMessageBox::StandardButton, int>>;

// The order of each list matters: the default-button index of the type counts along it. An unknown
// button set gives a lone OK.
Buttons ButtonsOf(unsigned type) {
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
// Moves a box to the centre of its parent's window when that window is
// shown, else to the centre of the screen, each time the box is shown. A box
// may settle its size while it is shown (a message box does): that size is
// centred again.
class CCentreOnShow : public QObject {
public:
    // The box is the filter's QObject parent and deletes it, so the reference to the box needs no
    // separate clean-up.
    explicit CCentreOnShow(QWidget& box) : QObject(&box), m_box(box) { box.installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &m_box)
            return false;
        if (event->type() == QEvent::Show) {
            m_settling = true;
            // The zero timer fires once control is back in the event loop. Resizes up to then are
            // part of showing the box and centre it again; later ones leave it where the user put
            // it.
            QTimer::singleShot(0, this, [this] { m_settling = false; });
            Centre();
        } else if (event->type() == QEvent::Resize && m_settling) {
            Centre();
        }
        // Returning false lets the box handle the event as usual; the filter just watches.
        return false;
    }

private:
    // Subtracts the centre of a frame placed at the origin from the centre of the area. For an
    // area of 1000 x 800 at 0,0 and a frame of 200 x 100 that is (499,399) - (99,49), so the frame
    // goes to (400,350).
    void Centre() {
        const QWidget* owner = m_box.parentWidget() ? m_box.parentWidget()->window() : nullptr;
        QRect area;
        if (owner && owner->isVisible())
            area = QRect(owner->mapToGlobal(QPoint(0, 0)), owner->size());
        else if (const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen())
            area = screen->availableGeometry();
        // move() places the frame.
        if (area.isValid())
            m_box.move(area.center() - QRect(QPoint(0, 0), m_box.frameGeometry().size()).center());
    }

    QWidget& m_box;
    bool m_settling = false;
};

// The window a box without a given parent belongs to: the modal dialog or
// the active window, else the program's shown main window.
QWidget* OwnerWindow() {
    // The modal dialog comes first because it blocks input to the other windows; a box owned by
    // one of those could end up behind it.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // The exact type test leaves out dialogs, pop-ups and tool tips, which are top-level
        // widgets too.
        if (widget->isVisible() && widget->windowType() == Qt::Window)
            return widget;
    }
    return nullptr;
}
} // namespace

void CentreOnOwnerWhenShown(QWidget& box) { new CCentreOnShow(box); }

std::unique_ptr<QMessageBox> CreateLangMessageBox(unsigned id, unsigned type, QWidget* parent) {
    auto box = std::make_unique<QMessageBox>(parent);
    CentreOnOwnerWhenShown(*box);
    box->setWindowTitle(QApplication::applicationDisplayName());
    box->setText(GetLangString(id));
    box->setIcon(IconOf(type));
    const Buttons buttons = ButtonsOf(type);
    for (const auto& [button, result] : buttons)
        box->addButton(button);
    // MB_YESNO | MB_DEFBUTTON2 is 0x104, which gives index 1 and so No. An index past the list
    // leaves the choice to Qt.
    const size_t defaultIndex = (type & 0xF00) >> 8;
    if (defaultIndex < buttons.size())
        box->setDefaultButton(buttons[defaultIndex].first);
    return box;
}

int MessageBoxResult(const QMessageBox& box) {
    // With no clicked button Qt answers NoButton, which ends in the default case as IDCANCEL.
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
    const auto box = CreateLangMessageBox(id, type, OwnerWindow());
    // Blocks in a nested event loop, so timers and posted events still run in the meantime. The
    // box must outlive this call because the result is read from its clicked button.
    box->exec();
    return MessageBoxResult(*box);
}
