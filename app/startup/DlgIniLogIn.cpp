/*
 * Runs a frameless, skinned login window in one of two modes and accepts only when LoginCheck
 * does. The constructor creates the controls and then dresses them in a fixed order: the
 * background gives the window its size, the layout file places the controls, and text colours,
 * button pictures and the window's shape are worked out from those places and that picture. The
 * mode picks layout keys, file names and texts. The OK button and the Return key in either field
 * lead to OnOK, which closes the window, moves the focus or clears the password.
 */
#include "app/startup/DlgIniLogIn.h"

#include "app/startup/LoginCheck.h"
#include "common/CurrentUser.h"
#include "common/IniFile.h"
#include "controls/LangWidgets.h"
#include "controls/LangNumbers.h"
#include "controls/MyFourButton.h"
#include "controls/Skin.h"
#include "controls/SkinBitmap.h"
#include "controls/SkinLayout.h"
#include "model/UserGroup.h"

#include <QBitmap>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>

namespace {

constexpr unsigned kOkId = 1;
constexpr unsigned kCancelId = 2;
constexpr int kAutoCheckId = 1014;
constexpr int kUserEditId = 1036;
constexpr int kPasswordEditId = 1037;
constexpr int kPasswordLabelId = 1147;
constexpr int kUserLabelId = 1148;
constexpr int kLedSize = 16;
constexpr int kNoteMargin = 16;
const QColor kTransparent(255, 0, 255);

QString SkinFile(const char* name) {
    return CSkin::File(QString::fromLatin1(name));
}

// Cuts the skin's transparent colour out of the widget's shape; the picture
// is read at its own size, its shape is scaled to the widget's.
void CutOutTransparent(QWidget& widget, const QImage& picture) {
    if (picture.isNull())
        return;
    // Only pixels of exactly this colour match, so near-magenta edges stay visible. Fast scaling
    // picks existing pixels instead of blending them, which keeps the mask two-valued.
    const QImage shape = picture.createMaskFromColor(kTransparent.rgb(), Qt::MaskInColor);
    widget.setMask(QBitmap::fromImage(shape.scaled(widget.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)));
}

// Text drawn over that part of the background picture: light on a dark
// part, dark on a light one.
QColor TextColourOver(const QImage& picture, const QRect& area) {
    // A null rectangle makes QImage::copy return the whole picture; a null picture gives a null
    // part and so black text.
    const QImage part = picture.copy(area);
    if (part.isNull())
        return QColor(Qt::black);
    // Smooth scaling to one pixel averages the area. For an average of (40, 60, 120) qGray gives
    // (440 + 960 + 600) / 32 = 62, below 128, so the text is white.
    const QImage average = part.scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return qGray(average.pixel(0, 0)) < 128 ? QColor(Qt::white) : QColor(Qt::black);
}

} // namespace

CDlgIniLogIn::CDlgIniLogIn(int mode, QWidget* parent) : CBkDialog(kDialog, parent), m_nMode(mode) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    CreateControls();
    OnInitDialog();
}

void CDlgIniLogIn::CreateControls() {
    m_staticUser = new QLabel(QStringLiteral("用户名:"), this);
    m_staticPassword = new QLabel(QStringLiteral("密码:"), this);
    m_editUser = new QLineEdit(this);
    m_editPassword = new QLineEdit(this);
    m_editPassword->setEchoMode(QLineEdit::Password);
    for (QLineEdit* edit : {m_editUser, m_editPassword})
        edit->setMaxLength(kMaxText);
    m_checkAuto = new QCheckBox(QStringLiteral("下次启动时自动登录"), this);
    LangNumbers::SetControlNumber(m_staticUser, kUserLabelId);
    LangNumbers::SetControlNumber(m_staticPassword, kPasswordLabelId);
    LangNumbers::SetControlNumber(m_editUser, kUserEditId);
    LangNumbers::SetControlNumber(m_editPassword, kPasswordEditId);
    LangNumbers::SetControlNumber(m_checkAuto, kAutoCheckId);
    // One handler serves both buttons: it acts only on SKINBUTTON_UP, and an id other than kOkId
    // rejects the dialog.
    const auto onButton = [this](unsigned id, int event, unsigned, QWidget*, int, int) {
        if (event != SKINBUTTON_UP)
            return;
        if (id == kOkId)
            OnOK();
        else
            reject();
    };
    m_btnOk = new CMyFourButton();
    m_btnOk->Create(kOkId, this, onButton);
    m_btnCancel = new CMyFourButton();
    m_btnCancel->Create(kCancelId, this, onButton);
    connect(m_editPassword, &QLineEdit::returnPressed, this, &CDlgIniLogIn::OnOK);
    connect(m_editUser, &QLineEdit::returnPressed, this, &CDlgIniLogIn::OnOK);
}

void CDlgIniLogIn::OnInitDialog() {
    TranslateDialog(kDialog, this);
    setWindowTitle(GetLangString(m_nMode == kModeLogin ? 104 : 105));
    // The box starts ticked, so a login turns the automatic login on unless the user clears it; in
    // confirm mode its state is not read.
    m_checkAuto->setChecked(true);
    // SetBitmap takes the height first, setFixedSize the width. When SetBitmap returns false the
    // window is not resized.
    int height = 0;
    int width = 0;
    if (SetBitmap(SkinFile(m_nMode == kModeLogin ? "login_background.bmp" : "logout_background.bmp"), &height,
                  &width))
        setFixedSize(width, height);
    PlaceControls();
    ColourTexts();
    LoadButtonBitmaps();
    ShapeWindow();
    if (m_nMode == kModeLogin && g_pUserGroup && g_pUserGroup->GetLoadState() == CUserGroup::LoadState::Damaged)
        ShowDamagedNote();
    // On a 1920 x 1080 screen at (0, 0) the centre is (959, 539); a 400 x 300 window has its own
    // at (199, 149), so it moves to (760, 390).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    m_editUser->setFocus();
}

QString CDlgIniLogIn::Key(const char* loginKey, const char* logoutKey) const {
    return QString::fromLatin1(m_nMode == kModeLogin ? loginKey : logoutKey);
}

// The entry holds x, y, width and height: "20,30,100,24" becomes a 100 x 24 rectangle at (20, 30).
// A missing entry gives an empty rectangle at the top left.
QRect CDlgIniLogIn::ReadLoginRect(const QString& key) {
    const CIniFile layout(CSkin::LayoutFile());
    const auto numbers = ParseSkinNumbers(
        layout.GetString(QStringLiteral("BUTTONINFO"), key, QStringLiteral("0,0,0,0"), 100), 4);
    return QRect(numbers[0], numbers[1], numbers[2], numbers[3]);
}

void CDlgIniLogIn::PlaceControls() {
    m_staticUser->setGeometry(ReadLoginRect(Key("IN_static_user", "OUT_static_user")));
    m_editUser->setGeometry(ReadLoginRect(Key("IN_edit_user", "OUT_edit_user")));
    m_staticPassword->setGeometry(ReadLoginRect(Key("IN_static_password", "OUT_static_password")));
    m_editPassword->setGeometry(ReadLoginRect(Key("IN_edit_password", "OUT_edit_password")));
    if (m_nMode == kModeLogin) {
        m_checkAuto->setGeometry(ReadLoginRect(QStringLiteral("IN_check_auto")));
        // The integer goes in first and fills both %1 marks; the two paths go in together in one
        // call, so a percent sign in the first path is not taken for %3.
        m_checkAuto->setStyleSheet(
            QStringLiteral("QCheckBox::indicator { width: %1px; height: %1px; }"
                           "QCheckBox::indicator:checked { image: url(\"%2\"); }"
                           "QCheckBox::indicator:unchecked { image: url(\"%3\"); }")
                .arg(kLedSize)
                .arg(SkinFile("LedOn.ico"), SkinFile("LedOff.ico")));
    } else {
        m_checkAuto->hide();
    }
    const QRect ok = ReadLoginRect(Key("IN_btn_login", "OUT_btn_login"));
    const QRect cancel = ReadLoginRect(Key("IN_btn_cancel", "OUT_btn_cancel"));
    // LoadButtonBitmaps reads these places back from the buttons, so they must be set before it
    // runs.
    m_btnOk->setGeometry(ok);
    m_btnCancel->setGeometry(cancel);
}

// The static texts are drawn on the background, in a colour that stands
// out from it.
void CDlgIniLogIn::ColourTexts() {
    for (QWidget* text : std::initializer_list<QWidget*>{m_staticUser, m_staticPassword, m_checkAuto}) {
        QPalette palette = text->palette();
        palette.setColor(QPalette::WindowText, TextColourOver(Bitmap(), text->geometry()));
        text->setPalette(palette);
    }
}

void CDlgIniLogIn::LoadButtonBitmaps() {
    const QString prefix = QString::fromLatin1(m_nMode == kModeLogin ? "login" : "logout");
    // In confirm mode the OK button gets logout_ok_out.bmp and logout_ok_in.bmp. The "in" picture
    // is passed for two of the states, and the button's shape comes from the "out" picture alone.
    const auto load = [&prefix](CMyFourButton* button, const QString& part) {
        const QString in = CSkin::File(prefix + u'_' + part + QStringLiteral("_in.bmp"));
        const QString out = CSkin::File(prefix + u'_' + part + QStringLiteral("_out.bmp"));
        const QRect place = button->geometry();
        button->LoadBitmaps(out, in, in, QString(), place.width(), place.height());
        button->MoveTo(place.x(), place.y());
        CutOutTransparent(*button, CSkinBitmap::Load(out, 0, 0));
    };
    load(m_btnOk, QStringLiteral("ok"));
    load(m_btnCancel, QStringLiteral("cancel"));
    AddLangToolTip(m_btnOk, m_nMode == kModeLogin ? 483 : 196);
    AddLangToolTip(m_btnCancel, 484);
}

// The magenta parts of the background are cut out of the window.
void CDlgIniLogIn::ShapeWindow() {
    if (Bitmap().isNull())
        return;
    CutOutTransparent(*this, Bitmap());
}

// Fills the space above the user field, so PlaceControls must have run: in a window 400 pixels
// wide with the field at y 120 the note is 368 x 88 at (16, 16). The skin has to keep the field
// below y 32 to leave the note any height.
void CDlgIniLogIn::ShowDamagedNote() {
    m_damagedNote = new QLabel(LoginCheck::DamagedListText(), this);
    m_damagedNote->setWordWrap(true);
    m_damagedNote->setStyleSheet(QStringLiteral("color: #ff5050; background: transparent;"));
    const int top = m_editUser->geometry().top();
    m_damagedNote->setGeometry(kNoteMargin, kNoteMargin, width() - 2 * kNoteMargin, top - 2 * kNoteMargin);
}

void CDlgIniLogIn::OnOK() {
    const QString name = m_editUser->text();
    const QString password = m_editPassword->text();
    // Refused stands unless a check runs, so a login without a user list, or an unknown mode, does
    // not get through.
    LoginCheck::Result result = LoginCheck::Result::Refused;
    if (m_nMode == kModeLogin && g_pUserGroup)
        result = LoginCheck::LogIn(*g_pUserGroup, name, password, m_checkAuto->isChecked(), g_CurUser);
    else if (m_nMode == kModeConfirm)
        result = LoginCheck::Confirm(g_CurUser, name, password);
    // An empty name does not count as a wrong entry: the typed password stays.
    if (result == LoginCheck::Result::Accepted)
        accept();
    else if (result == LoginCheck::Result::EmptyName)
        m_editUser->setFocus();
    else
        Refuse();
}

void CDlgIniLogIn::Refuse() {
    m_editUser->selectAll();
    m_editPassword->clear();
    m_editUser->setFocus();
}
