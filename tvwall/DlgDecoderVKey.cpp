/*
 * Builds the keypad from a table and turns its buttons into key codes for the wall. DecoderKeypad
 * decides for each control whether it is held or clicked and what is to be sent, and the three
 * handlers pass that on to m_canvas. A held key sends on press and on release, a click key once
 * per click.
 */
#include "tvwall/DlgDecoderVKey.h"

#include "controls/LangWidgets.h"
#include "controls/LangNumbers.h"
#include "controls/MyKeyButton.h"
#include "controls/Skin.h"
#include "controls/SkinBitmap.h"
#include "tvwall/DecoderKeypad.h"
#include "tvwall/DlgTVwall.h"

#include <QPainter>

namespace {

constexpr unsigned kCaptionText = 838; // "虚拟键盘"

// One button: its control number, which is also the key's identity for DecoderKeypad, its label
// and its cell in the grid.
struct KEY {
    int control;
    const char* label;
    int column;
    int row;
};
// Digits and the click keys on the left, the held keys on the right.
constexpr KEY kKeys[] = {
    {1357, "1", 0, 0},    {1358, "2", 1, 0},     {1359, "3", 2, 0},    {1360, "4", 0, 1},   {1361, "5", 1, 1},
    {1362, "6", 2, 1},    {1363, "7", 0, 2},     {1364, "8", 1, 2},    {1365, "9", 2, 2},   {1368, "0", 1, 3},
    {1019, "OK", 0, 3},   {1371, "DEV", 2, 3},   {1369, "F1", 3, 0},   {1370, "F2", 3, 1},  {1231, "UP", 5, 0},
    {1232, "DOWN", 5, 2}, {1229, "LEFT", 4, 1},  {1230, "RIGHT", 6, 1}, {5, "+", 4, 3},     {1367, "-", 5, 3},
    {6, "EDIT", 6, 3},    {1373, "ESC", 3, 2},   {1374, "ABC", 3, 3},  {1380, "MENU", 5, 1}};
constexpr int kKeyWidth = 46;
constexpr int kKeyHeight = 32;
constexpr int kMargin = 8;

} // namespace

CDlgDecoderVKey::CDlgDecoderVKey(CDlgTVwall& canvas, QWidget* panel)
    : QDialog(panel, Qt::Tool), m_canvas(canvas)
{
    LangNumbers::SetDialogNumber(this, kDialog);
    setFixedSize(kWidth, kHeight);
    for (const KEY& key : kKeys) {
        // Cells are 48 by 36 pixels including the gap. Key "5" in column 1, row 1 starts at x = 8
        // + 48 = 56 and y = 8 + 36 = 44; the last column ends at 8 + 6 * 48 + 46 = 342, inside the
        // width of 347.
        AddKey(key.control, QString::fromLatin1(key.label),
               QRect(kMargin + key.column * (kKeyWidth + 2), kMargin + key.row * (kKeyHeight + 4), kKeyWidth, kKeyHeight));
    }
    TranslateDialog(kDialog, this);
    m_background = QPixmap::fromImage(CSkinBitmap::Load(CSkin::File(QStringLiteral("VKEYBK.bmp")), kWidth, kHeight));
    UpdateCaption();
}

void CDlgDecoderVKey::AddKey(int control, const QString& label, const QRect& rect)
{
    QPushButton* button = DecoderKeypad::HoldCode(control) ? new CMyKeyButton(label, this) : new QPushButton(label, this);
    LangNumbers::SetControlNumber(button, control);
    button->setGeometry(rect);
    // Without focus the buttons cannot be triggered by Space or Enter on the real keyboard.
    button->setFocusPolicy(Qt::NoFocus);
    // Held keys get no click connection, because their press and release are already reported
    // through the owner interface and a click would send a further code.
    if (!DecoderKeypad::HoldCode(control))
        connect(button, &QPushButton::clicked, this, [this, control] { OnKeyClicked(control); });
}

void CDlgDecoderVKey::UpdateCaption()
{
    setWindowTitle(GetLangString(kCaptionText));
}

// An empty answer from DecoderKeypad means this control has nothing to send for the event; the
// same holds for release and click.
void CDlgDecoderVKey::OnKeyButtonDown(int controlId)
{
    if (const auto send = DecoderKeypad::Pressed(controlId))
        m_canvas.SendVirtualKey(send->key, send->parameter);
}

void CDlgDecoderVKey::OnKeyButtonUp(int controlId)
{
    if (const auto send = DecoderKeypad::Released(controlId))
        m_canvas.SendVirtualKey(send->key, send->parameter);
}

void CDlgDecoderVKey::OnKeyClicked(int controlId)
{
    if (const auto send = DecoderKeypad::Clicked(controlId))
        m_canvas.SendVirtualKey(send->key, send->parameter);
}

void CDlgDecoderVKey::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A skin bitmap that could not be loaded leaves the pixmap null, and the plain window colour
    // is painted instead.
    if (m_background.isNull())
        painter.fillRect(rect(), palette().window());
    else
        painter.drawPixmap(rect(), m_background);
}
