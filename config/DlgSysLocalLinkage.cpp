/*
 * Edits the serial port settings for local linkage, keyboard, external alarm and door control, and
 * loads a control file into the linkage port. Most combos are tied to an int field of
 * LocalLinkageForm through AddCombo, and ReadControls walks those ties to copy the selections
 * back. Check and OnUpgrade both read the controls first; Store writes only the form, so it relies
 * on an earlier Check.
 */
#include "config/DlgSysLocalLinkage.h"

#include "common/Lang.h"
#include "config/LinkagePort.h"
#include "controls/DialogControls.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
using DialogControls::Add;
using Form = LocalLinkageForm;

// The fields hold list indexes, not port numbers: index 0 is COM1 and index 3 is COM4.
QStringList Ports(int count)
{
    QStringList ports;
    for (int i = 1; i <= count; ++i)
        ports << QStringLiteral("COM%1").arg(i);
    return ports;
}
// The order matters because the index is what gets stored: 2 means 9600. A rate inserted in front
// would change the meaning of saved settings.
const QStringList kBauds = {QStringLiteral("2400"), QStringLiteral("4800"), QStringLiteral("9600")};
const QStringList kDataBits = {QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")};

void Label(QWidget* parent, int control, int x, int y, const char* text)
{
    Add<QLabel>(parent, control, QRect(x, y, 90, 22), QString::fromUtf8(text));
}
} // namespace

CDlgSysLocalLinkage::CDlgSysLocalLinkage(const CSysParam& params, QWidget* parent)
    : CSysSetupPage(kDialog, parent), m_form(Form::Load(params))
{
    // Kept in a member so that the file choice can be replaced; a cancelled dialog returns an
    // empty path.
    m_askFile = [this] {
        return QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("PTZ Files (*.ptz)"));
    };
    const CLinkagePort& port = CLinkagePort::Instance();
    // An open port's live index and address win over the loaded settings. This has to happen
    // before the combo and the address edit below take their values from m_form.
    if (port.IsOpen()) {
        m_form.linkagePort = port.PortIndex();
        m_form.strAddress = QString::number(port.Address());
    }

    auto* linkage = Add<QGroupBox>(this, 1458, QRect(8, 8, 570, 120), QStringLiteral("本地联动"));
    Label(linkage, 1459, 12, 24, "串口:");
    AddCombo(linkage, Form::kLinkagePortCombo, QRect(100, 24, 90, 22), Ports(Form::kLinkagePorts), &Form::linkagePort);
    Label(linkage, 1460, 210, 24, "地址:");
    m_address = Add<QLineEdit>(linkage, Form::kAddressEdit, QRect(300, 24, 80, 22), m_form.strAddress);
    Label(linkage, 1461, 12, 54, "协议名称:");
    // The name comes from the port object and is for display only; ReadControls doesn't read it.
    m_protocolName = Add<QLineEdit>(linkage, Form::kProtocolNameEdit, QRect(100, 54, 280, 22), port.ProtocolName());
    m_protocolName->setReadOnly(true);
    Label(linkage, 1384, 12, 84, "控制文件:");
    m_controlFile = Add<QLineEdit>(linkage, Form::kControlFileEdit, QRect(100, 84, 280, 22), m_form.strControlFile);
    auto* choose = Add<QPushButton>(linkage, Form::kChooseFileButton, QRect(388, 84, 60, 24), QStringLiteral("选择"));
    auto* upgrade = Add<QPushButton>(linkage, Form::kUpgradeButton, QRect(456, 84, 100, 24), QStringLiteral("升级控制文件"));

    const QStringList parities = {GetLangString(534), GetLangString(535), GetLangString(536), GetLangString(537)};
    auto* keyboard = Add<QGroupBox>(this, 1462, QRect(8, 136, 570, 110), QStringLiteral("串口键盘"));
    Label(keyboard, 1463, 12, 24, "串 口:");
    AddCombo(keyboard, Form::kKeyboardPortCombo, QRect(100, 24, 90, 22), Ports(Form::kKeyboardPorts), &Form::keyboardPort);
    Label(keyboard, 1464, 210, 24, "波特率:");
    AddCombo(keyboard, Form::kKeyboardBaudCombo, QRect(300, 24, 90, 22), kBauds, &Form::keyboardBaud);
    Label(keyboard, 1465, 12, 52, "数据位:");
    AddCombo(keyboard, Form::kKeyboardDataCombo, QRect(100, 52, 90, 22), kDataBits, &Form::keyboardData);
    Label(keyboard, 1466, 210, 52, "停止位:");
    AddCombo(keyboard, Form::kKeyboardStopCombo, QRect(300, 52, 90, 22), {QStringLiteral("1"), QStringLiteral("2")},
             &Form::keyboardStop);
    Label(keyboard, 1467, 12, 80, "奇偶校验位:");
    AddCombo(keyboard, Form::kKeyboardParityCombo, QRect(100, 80, 90, 22), parities, &Form::keyboardParity);
    Label(keyboard, 1468, 210, 80, "协议:");
    AddCombo(keyboard, Form::kKeyboardProtocolCombo, QRect(300, 80, 90, 22), {QStringLiteral("PELCO D/P")},
             &Form::keyboardProtocol);

    auto* alarm = Add<QGroupBox>(this, 1470, QRect(8, 254, 570, 82), QStringLiteral("外部报警串口参数"));
    AddCombo(alarm, Form::kAlarmPortCombo, QRect(12, 24, 90, 22), Ports(Form::kLinkagePorts), &Form::alarmPort);
    AddCombo(alarm, Form::kAlarmBaudCombo, QRect(110, 24, 90, 22), kBauds, &Form::alarmBaud);
    AddCombo(alarm, Form::kAlarmStopCombo, QRect(208, 24, 90, 22), {QStringLiteral("1"), QStringLiteral("2")},
             &Form::alarmStop);
    AddCombo(alarm, Form::kAlarmDataCombo, QRect(306, 24, 90, 22), kDataBits, &Form::alarmData);

    auto* door = Add<QGroupBox>(this, 1475, QRect(8, 344, 570, 82), QStringLiteral("门控串口"));
    Label(door, 1476, 12, 24, "串 口:");
    AddCombo(door, Form::kDoorPortCombo, QRect(100, 24, 90, 22), Ports(Form::kKeyboardPorts), &Form::doorPort);
    Label(door, 1478, 210, 24, "波特率:");
    // The rate can be typed freely and is kept as text, so this combo bypasses AddCombo and
    // ReadControls reads it separately.
    m_doorBaud = Add<QComboBox>(door, Form::kDoorBaudCombo, QRect(300, 24, 90, 22));
    m_doorBaud->setEditable(true);
    m_doorBaud->addItems(kBauds);
    // Follows addItems, which selects the first entry of a combo that was empty; set earlier, the
    // loaded rate would be replaced by 2400.
    m_doorBaud->setEditText(m_form.strDoorBaud);
    Label(door, 1477, 12, 52, "数据位:");
    AddCombo(door, Form::kDoorDataCombo, QRect(100, 52, 90, 22), kDataBits, &Form::doorData);
    Label(door, 1479, 210, 52, "停止位:");
    // The same index means different things here and above: 1 is 1.5 stop bits for the door port
    // but 2 for the keyboard and alarm ports.
    AddCombo(door, Form::kDoorStopCombo, QRect(300, 52, 90, 22),
             {QStringLiteral("1"), QStringLiteral("1.5"), QStringLiteral("2")}, &Form::doorStop);
    Label(door, 1480, 400, 52, "奇偶校验位:");
    AddCombo(door, Form::kDoorParityCombo, QRect(480, 52, 80, 22),
             {QStringLiteral("NONE"), QStringLiteral("ODD"), QStringLiteral("EVEN"), QStringLiteral("MARK"),
              QStringLiteral("SPACE")},
             &Form::doorParity);

    // A cancelled choice leaves the path already in the edit.
    connect(choose, &QPushButton::clicked, this, [this] {
        if (const QString path = m_askFile(); !path.isEmpty())
            m_controlFile->setText(path);
    });
    connect(upgrade, &QPushButton::clicked, this, &CDlgSysLocalLinkage::OnUpgrade);
}

// Fills the combo, selects the field's value and records the tie for ReadControls. The field is a
// pointer to member, so one function serves every group of settings.
QComboBox* CDlgSysLocalLinkage::AddCombo(QWidget* parent, int control, const QRect& at, const QStringList& items,
                                         int LocalLinkageForm::*field)
{
    auto* combo = Add<QComboBox>(parent, control, at);
    combo->addItems(items);
    // A value outside the list selects nothing instead of the first entry: with two items, a
    // stored 2 gives -1. ReadControls then writes -1 into the field unless the user picks an
    // entry.
    combo->setCurrentIndex(m_form.*field >= 0 && m_form.*field < combo->count() ? m_form.*field : -1);
    m_combos[combo] = field;
    return combo;
}

void CDlgSysLocalLinkage::ReadControls()
{
    for (const auto& [combo, field] : m_combos)
        m_form.*field = combo->currentIndex();
    m_form.strAddress = m_address->text();
    m_form.strControlFile = m_controlFile->text();
    m_form.strDoorBaud = m_doorBaud->currentText();
}

// Loads the control file into the port with the values as typed, without storing any parameters.
// An empty path skips the load and its message, but the protocol name is still refreshed.
void CDlgSysLocalLinkage::OnUpgrade()
{
    ReadControls();
    if (auto error = m_form.Check())
        return m_showMessage(error->strMessage);
    if (!m_form.strControlFile.isEmpty()) {
        // Dereferencing ParseInt's result relies on the Check above having refused an address that
        // isn't a number.
        const bool loaded = CLinkagePort::Instance().Upgrade(m_form.linkagePort, *DialogField::ParseInt(m_form.strAddress),
                                                             m_form.strControlFile);
        m_showMessage(GetLangString(loaded ? Form::kUpgradedText : Form::kOpenFailedText));
    }
    // Read again after a failed load as well, so the edit shows what the port reports now.
    m_protocolName->setText(CLinkagePort::Instance().ProtocolName());
}

std::optional<FIELD_ERROR> CDlgSysLocalLinkage::Check()
{
    ReadControls();
    return m_form.Check();
}

// Sets nothing in SETUP_CHANGES, so the caller gets no change flag from this page.
void CDlgSysLocalLinkage::Store(CSysParam& params, SETUP_CHANGES&) { m_form.ApplyTo(params); }
