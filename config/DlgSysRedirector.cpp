/*
 * Shows the relay settings held in a RelayForm as a page of edits and check boxes, and carries the
 * edits back into the system parameters. The constructor loads the form and builds the controls
 * from it; Check() copies the controls into the form and validates that copy, and Store() writes
 * the form out. Store() reads no control itself, so it needs a Check() that passed just before it.
 * Apart from this, a timer polls the relay library for its user count while the page lives.
 */
#include "config/DlgSysRedirector.h"

#include "controls/DialogControls.h"
#include "platform/ravelink/Ravelink.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace {
using DialogControls::Add;
const char* const kLoginGroups[RelayForm::kLogins] = {"管理员", "高级操作员", "普通操作员"};
constexpr int kLoginGroupNumbers[RelayForm::kLogins] = {1437, 1440, 1443};
constexpr int kUserCountValues = 10;
} // namespace

CDlgSysRedirector::CDlgSysRedirector(const CSysParam& params, QWidget* parent)
    : CSysSetupPage(kDialog, parent), m_form(RelayForm::Load(params))
{
    using Form = RelayForm;
    auto* group = Add<QGroupBox>(this, 1421, QRect(8, 8, 570, 400), QStringLiteral("转发设置"));
    m_enable = Add<QCheckBox>(group, Form::kEnableCheck, QRect(12, 22, 200, 22), QStringLiteral("启动转发服务:"));
    m_enable->setChecked(m_form.enabled);
    // Pairs a form member with its control and label, so that the loop below and ReadControls()
    // work from the same pairing. Rows start at y 50 and step by 28: the sixth sits at 190 and
    // ends at 212, clear of the login boxes at 224.
    const struct {
        QString Form::*text;
        int control;
        const char* label;
    } edits[] = {
        {&Form::strMulticastAddr, Form::kMulticastAddrEdit, "多播地址:"},
        {&Form::strMulticastPort, Form::kMulticastPortEdit, "多播端口:"},
        {&Form::strLocalPort, Form::kLocalPortEdit, "本地端口:"},
        {&Form::strChannelUsers, Form::kChannelUsersEdit, "通道用户数:"},
        {&Form::strSystemUsers, Form::kSystemUsersEdit, "系统用户数:"},
        {&Form::strBuffers, Form::kBufferEdit, "视频转发缓冲区数量:"},
    };
    int y = 50;
    for (const auto& edit : edits) {
        Add<QLabel>(group, 0, QRect(12, y, 150, 22), QString::fromUtf8(edit.label));
        auto* widget = Add<QLineEdit>(group, edit.control, QRect(166, y, 120, 22));
        widget->setText(m_form.*edit.text);
        m_edits.emplace_back(edit.text, widget);
        m_switched.push_back(widget);
        y += 28;
    }
    // The front entry is the multicast address, the first row of the table; moving that row would
    // put the length limit on another field.
    m_edits.front().second->setMaxLength(Form::kMaxText);
    Add<QLabel>(group, 0, QRect(300, 50, 80, 22), QStringLiteral("本地地址:"));
    auto* localAddress = Add<QComboBox>(group, Form::kLocalAddrCombo, QRect(384, 50, 120, 22));
    localAddress->addItem(QStringLiteral("Any"));
    m_switched.push_back(localAddress);
    // Boxes are 178 wide on a step of 185, so they start at x 12, 197 and 382, and the last ends
    // at 560 inside the 570 wide group.
    for (int pair = 0; pair < Form::kLogins; ++pair) {
        auto* box = Add<QGroupBox>(group, kLoginGroupNumbers[pair], QRect(12 + 185 * pair, 224, 178, 90),
                                   QString::fromUtf8(kLoginGroups[pair]));
        Add<QLabel>(box, 0, QRect(8, 24, 50, 22), QStringLiteral("用户名:"));
        m_users[size_t(pair)] = Add<QLineEdit>(box, Form::UserEdit(pair), QRect(62, 24, 108, 22), m_form.users[size_t(pair)]);
        Add<QLabel>(box, 0, QRect(8, 54, 50, 22), QStringLiteral("密码:"));
        m_passwords[size_t(pair)] =
            Add<QLineEdit>(box, Form::PasswordEdit(pair), QRect(62, 54, 108, 22), m_form.passwords[size_t(pair)]);
        m_passwords[size_t(pair)]->setEchoMode(QLineEdit::Password);
        for (QLineEdit* edit : {m_users[size_t(pair)], m_passwords[size_t(pair)]}) {
            edit->setMaxLength(Form::kMaxText);
            m_switched.push_back(edit);
        }
    }
    m_userCount = Add<QLabel>(group, Form::kUserCountLabel, QRect(12, 322, 300, 22));
    connect(m_enable, &QCheckBox::toggled, this, &CDlgSysRedirector::EnableControls);
    // The check box was set before its signal was connected, so the first enabled state is applied
    // by hand, once m_switched is full.
    EnableControls();
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &CDlgSysRedirector::ShowUserCount);
    timer->start(kUserCountMs);
}

void CDlgSysRedirector::EnableControls()
{
    for (QWidget* widget : m_switched)
        widget->setEnabled(m_enable->isChecked());
}

void CDlgSysRedirector::ShowUserCount()
{
    int32_t values[kUserCountValues] = {};
    const int count = RAVEL_RelayGetUserCount(values, 0);
    // A negative count leaves the last text standing; zero is shown as a count.
    if (count >= 0)
        m_userCount->setText(QStringLiteral("user count: %1").arg(count));
}

void CDlgSysRedirector::ReadControls()
{
    m_form.enabled = m_enable->isChecked();
    for (const auto& [text, edit] : m_edits)
        m_form.*text = edit->text();
    for (int pair = 0; pair < RelayForm::kLogins; ++pair) {
        m_form.users[size_t(pair)] = m_users[size_t(pair)]->text();
        m_form.passwords[size_t(pair)] = m_passwords[size_t(pair)]->text();
    }
}

std::optional<FIELD_ERROR> CDlgSysRedirector::Check()
{
    ReadControls();
    return m_form.Check();
}

void CDlgSysRedirector::Store(CSysParam& params, SETUP_CHANGES& changes)
{
    bool changed = false;
    m_form.ApplyTo(params, &changed);
    // The sheet passes one SETUP_CHANGES to its pages in turn, so the flag is or-ed in: an
    // unchanged relay must not clear what an earlier page has set.
    changes.services = changes.services || changed;
}
