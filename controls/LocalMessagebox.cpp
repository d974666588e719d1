/*
 * Builds a fixed-size modal message box whose type decides which of its three buttons show, and
 * offers two functions that run a box in a single call. The setters just store caption, text and
 * type; Initialise copies them into the widgets once, at the first exec or show, so they have to
 * be called before that. Each button ends the box through done with its own result, while closing
 * it any other way goes through reject.
 */
#include "controls/LocalMessagebox.h"

#include "controls/LangWidgets.h"
#include "controls/LangMessageBox.h"
#include "controls/LangNumbers.h"
#include "controls/AutoCloseCountdown.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QWindow>

namespace {
// Texts of the buttons: OK, Yes, No.
enum : unsigned { kOkText = 976, kYesText = 977, kNoText = 978 };

// Geometry of dialog 339 (309 x 123 dialog units) in pixels.
constexpr QSize kBoxSize(464, 200);
constexpr QRect kMessageRect(8, 16, 450, 111);
constexpr int kButtonTop = 159;
constexpr QSize kButtonSize(75, 23);
constexpr int kYesLeft = 96;
constexpr int kOkLeft = 194;
constexpr int kNoLeft = 291;

QPushButton* MakeButton(QWidget* box, int control, int left) {
    auto* button = new QPushButton(box);
    LangNumbers::SetControlNumber(button, control);
    button->setGeometry(QRect(QPoint(left, kButtonTop), kButtonSize));
    // With auto-default off, a focused button does not become the default one, so Enter goes to
    // the button that Initialise marks as default.
    button->setAutoDefault(false);
    return button;
}
} // namespace

// The owner is held in a QPointer, which turns null if the owner is destroyed first. The label and
// buttons are children of the box and are deleted with it.
CLocalMessagebox::CLocalMessagebox(QWidget* owner)
    : m_owner(owner), m_message(new QLabel(this)), m_yes(MakeButton(this, kYes, kYesLeft)),
      m_ok(MakeButton(this, kOk, kOkLeft)), m_no(MakeButton(this, kNo, kNoLeft)) {
    LangNumbers::SetDialogNumber(this, kDialog);
    LangNumbers::SetControlNumber(m_message, kMessage);
    setFixedSize(kBoxSize);
    m_message->setGeometry(kMessageRect);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    connect(m_yes, &QPushButton::clicked, this, [this] { done(IDYES); });
    connect(m_no, &QPushButton::clicked, this, [this] { done(IDNO); });
    connect(m_ok, &QPushButton::clicked, this, [this] { done(IDOK); });
}

QPushButton* CLocalMessagebox::Button(int control) const {
    switch (control) {
    case kYes:
        return m_yes;
    case kNo:
        return m_no;
    case kOk:
        return m_ok;
    default:
        return nullptr;
    }
}

void CLocalMessagebox::Initialise() {
    // Set so that the showEvent that follows exec does not fill the box a second time.
    m_initialised = true;
    // Must come first: the caption, message and button texts set below then replace whatever the
    // translation put there.
    TranslateDialog(kDialog, this);
    setWindowTitle(m_strCaption);
    m_message->setText(m_strText);
    m_ok->setVisible(m_nType == 0);
    m_yes->setVisible(m_nType == 4);
    m_no->setVisible(m_nType == 4);
    m_message->setVisible(m_nType == 0 || m_nType == 4);
    m_ok->setText(GetLangString(kOkText));
    m_yes->setText(GetLangString(kYesText));
    m_no->setText(GetLangString(kNoText));
    m_ok->setDefault(m_nType == 0);
    m_yes->setDefault(m_nType == 4);
    // Centre on centre: with the owner's centre at (960, 540) and the box's at (231, 99), the box
    // moves to (729, 441).
    if (m_owner)
        move(m_owner->window()->geometry().center() - rect().center());
}

// Fills the box before it is shown. A second exec on the same box does not pick up texts or a type
// set after the first.
int CLocalMessagebox::exec() {
    if (!m_initialised)
        Initialise();
    setResult(IDCANCEL);
    return QDialog::exec();
}

void CLocalMessagebox::showEvent(QShowEvent* event) {
    // Covers a box opened with show instead of exec.
    if (!m_initialised)
        Initialise();
    // The transient parent gives the window system the stacking that a parent widget would
    // otherwise supply. It needs the owner's native window, so it is skipped while there is none.
    if (m_owner && m_owner->window()->windowHandle())
        windowHandle()->setTransientParent(m_owner->window()->windowHandle());
    QDialog::showEvent(event);
}

// Escape and the window's close button arrive here; the base version would end with
// QDialog::Rejected instead of IDCANCEL.
void CLocalMessagebox::reject() { done(IDCANCEL); }

int LocalMessageBox(const QString& text, const QString& caption, unsigned type, QWidget* parent) {
    CLocalMessagebox box(parent);
    box.SetText(text);
    box.SetCaption(caption);
    box.SetType(static_cast<int>(type));
    return box.exec();
}

int AutoCloseMessageBox(const QString& text, const QString& caption, unsigned type, QWidget* parent, int seconds) {
    const auto box = CreateLangMessageBox(0, type, parent);
    box->setText(text);
    box->setWindowTitle(caption);
    new CAutoCloseCountdown(box.get(), seconds);
    box->exec();
    // The result is read from the box after it closes, so the return value of exec is not used.
    return MessageBoxResult(*box);
}
