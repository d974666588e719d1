/*
 * Edits the time-sync and program settings in m_form and offers buttons that act at once, without
 * waiting for the settings to be stored. Both sync buttons prepare a time and hand it to Sync,
 * which goes through the server tree with the two replaceable functions and shows the result as a
 * message. Check copies the controls into the form and Store writes the form to the parameters, so
 * Check has to run before Store. The page's own timer just redraws the clock label; the periodic
 * switch and its hours are merely stored here.
 */
#include "config/DlgSysOther.h"

#include "common/Clock.h"
#include "common/Lang.h"
#include "controls/DialogControls.h"
#include "model/TermServer.h"
#include "video/ServerClockTime.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QTimer>

namespace {
using DialogControls::Add;
constexpr unsigned kBadTimeText = 522;
} // namespace

// Keeps the tree as a plain pointer and the clock as a reference, so both must outlive the page;
// the timer reads the clock for as long as the page exists.
CDlgSysOther::CDlgSysOther(const CSysParam& params, const CRecGroup* tree, IClock& clock, QWidget* parent)
    : CSysSetupPage(kDialog, parent), m_form(OtherForm::Load(params)), m_tree(tree), m_clock(clock)
{
    using Form = OtherForm;
    m_connected = [](const CTermServer& server) { return server.HasOpenChannel(); };
    m_setClock = &ServerClockTime::SetOn;
    m_syncOnLink = Add<QCheckBox>(this, Form::kSyncOnLinkCheck, QRect(12, 12, 400, 22),
                                  QStringLiteral("当服务器连接成功后自动同步时间"));
    auto* now = Add<QGroupBox>(this, 1336, QRect(8, 44, 570, 100), QStringLiteral("同步时间"));
    m_date = Add<QDateEdit>(now, Form::kDatePicker, QRect(12, 26, 130, 24));
    m_time = Add<QTimeEdit>(now, Form::kTimePicker, QRect(150, 26, 100, 24));
    m_time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    auto* syncPicked = Add<QPushButton>(now, Form::kSyncPickedButton, QRect(260, 26, 70, 24), QStringLiteral("同步"));
    m_clockLabel = Add<QLabel>(now, Form::kClockLabel, QRect(12, 60, 240, 24));
    auto* syncNow = Add<QPushButton>(now, Form::kSyncNowButton, QRect(260, 60, 70, 24), QStringLiteral("同步"));
    auto* periodic = Add<QGroupBox>(this, 1455, QRect(8, 152, 570, 90), QStringLiteral("定时自动同步时间"));
    m_periodic = Add<QCheckBox>(periodic, Form::kPeriodicCheck, QRect(12, 24, 300, 22), QStringLiteral("启用定时自动同步时间"));
    Add<QLabel>(periodic, 1456, QRect(12, 54, 100, 22), QStringLiteral("同步时间间隔:"));
    m_hours = Add<QLineEdit>(periodic, Form::kHoursEdit, QRect(116, 54, 60, 22));
    Add<QLabel>(periodic, 1457, QRect(182, 54, 40, 22), QStringLiteral("小时"));
    auto* program = Add<QGroupBox>(this, 1453, QRect(8, 250, 570, 64), QStringLiteral("启动指定程序"));
    Add<QLabel>(program, 1454, QRect(12, 28, 70, 22), QStringLiteral("程序路径:"));
    m_program = Add<QLineEdit>(program, Form::kProgramEdit, QRect(86, 28, 300, 22));
    auto* browse = Add<QPushButton>(program, Form::kBrowseButton, QRect(392, 28, 70, 24), QStringLiteral("浏览"));
    auto* run = Add<QPushButton>(program, Form::kRunButton, QRect(470, 28, 70, 24), QStringLiteral("运行"));

    m_syncOnLink->setChecked(m_form.syncOnLink);
    m_periodic->setChecked(m_form.periodic);
    m_hours->setText(m_form.strHours);
    m_program->setText(m_form.strProgram);
    // The pickers get the current time once and are not moved on by the timer, so a time the user
    // has picked stays put.
    const QDateTime current = m_clock.LocalNow();
    m_date->setDate(current.date());
    m_time->setTime(current.time());
    // Fills the label now, since the timer fires for the first time only after kClockMs, one
    // second later.
    ShowClock();
    connect(syncPicked, &QPushButton::clicked, this, &CDlgSysOther::OnSyncPickedTime);
    connect(syncNow, &QPushButton::clicked, this, &CDlgSysOther::OnSyncCurrentTime);
    connect(run, &QPushButton::clicked, this, &CDlgSysOther::OnRunProgram);
    // Choosing a file just fills the edit; the program starts when the run button is clicked.
    connect(browse, &QPushButton::clicked, this, [this] {
        if (const QString path = QFileDialog::getOpenFileName(this); !path.isEmpty())
            m_program->setText(path);
    });
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &CDlgSysOther::ShowClock);
    timer->start(kClockMs);
}

void CDlgSysOther::ShowClock()
{
    m_clockLabel->setText(m_clock.LocalNow().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

// Without a tree there is no server to set, and the message is built from an empty result. The
// user gets an answer in both cases.
void CDlgSysOther::Sync(const QDateTime& time)
{
    if (!m_tree)
        return m_showMessage(OtherForm::SyncMessage({}));
    m_showMessage(OtherForm::SyncMessage(OtherForm::SyncTree(*m_tree, time, m_connected, m_setClock)));
}

void CDlgSysOther::OnSyncPickedTime()
{
    // The date and time are joined and checked by the form; if no valid time comes back, a message
    // is shown and no server is touched.
    const std::optional<QDateTime> picked = OtherForm::PickedTime(m_date->date(), m_time->time());
    if (!picked)
        return m_showMessage(GetLangString(kBadTimeText));
    Sync(*picked);
}

void CDlgSysOther::OnSyncCurrentTime()
{
    QDateTime now = m_clock.LocalNow();
    // Rebuilds the time from whole seconds, which drops the milliseconds: 10:15:30.750 becomes
    // 10:15:30.000. The date stays the same.
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    Sync(now);
}

// Runs what the edit holds now, stored or not. Surrounding blanks are cut first, so a line of
// spaces counts as no program and gives the message for that.
void CDlgSysOther::OnRunProgram()
{
    const QString commandLine = m_program->text().trimmed();
    if (commandLine.isEmpty())
        return m_showMessage(GetLangString(OtherForm::kNoProgramText));
    if (!m_run(commandLine))
        m_showMessage(QStringLiteral("运行失败: %1").arg(commandLine));
}

// Copies the texts as typed, without trimming; judging them is left to the form's Check.
void CDlgSysOther::ReadControls()
{
    m_form.syncOnLink = m_syncOnLink->isChecked();
    m_form.periodic = m_periodic->isChecked();
    m_form.strHours = m_hours->text();
    m_form.strProgram = m_program->text();
}

std::optional<FIELD_ERROR> CDlgSysOther::Check()
{
    ReadControls();
    return m_form.Check();
}

// Reads no controls itself: it writes the values that the last Check put into m_form.
void CDlgSysOther::Store(CSysParam& params, SETUP_CHANGES&) { m_form.ApplyTo(params); }
