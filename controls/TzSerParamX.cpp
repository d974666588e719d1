/*
 * Builds a small read-only form with one label per server setting and a close button. The
 * constructor lays it out once; each SetServerInfo call then overwrites the labels and brings the
 * dialog to the front, so one instance can serve several servers in turn.
 */
#include "controls/TzSerParamX.h"

#include "common/Lang.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Texts: server name, server address, server port, user name, close.
enum : unsigned { kNameText = 420, kAddressText = 432, kPortText = 433, kUserText = 434, kCloseText = 591 };
} // namespace

CTzSerParamX::CTzSerParamX(QWidget* parent)
    : QDialog(parent), m_name(new QLabel), m_address(new QLabel), m_port(new QLabel), m_user(new QLabel) {
    auto* form = new QFormLayout;
    form->addRow(GetLangString(kNameText), m_name);
    form->addRow(GetLangString(kAddressText), m_address);
    form->addRow(GetLangString(kPortText), m_port);
    form->addRow(GetLangString(kUserText), m_user);
    for (QLabel* value : {m_name, m_address, m_port, m_user})
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(GetLangString(kCloseText), QDialogButtonBox::RejectRole);
    // Closing only hides the dialog, so it can be filled and shown again.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::hide);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

long CTzSerParamX::SetServerInfo(const QString& name, const QString& address, short port, const QString& user,
                                 const QString& /*password*/) {
    setWindowTitle(name);
    m_name->setText(name);
    m_address->setText(address);
    // The signed port is read as unsigned: port 40000 arrives as -25536 and is shown as 40000.
    m_port->setText(QString::number(static_cast<unsigned short>(port)));
    m_user->setText(user);
    show();
    raise();
    return 0;
}
