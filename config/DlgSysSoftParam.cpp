/*
 * Edits the program's software options and its start and stop schedules through one SoftParamForm,
 * filled from the system parameters and start.ini. Values reach the form in two ways: a schedule
 * change is written at once by its signal handler, while the other controls are copied in one go
 * by ReadControls() when Check() runs. Render() goes the opposite way, from form to controls. On
 * OK, Check() has to come before Store() and SaveFiles(), which write the form and look at no
 * control; Store() serves the system parameters, SaveFiles() start.ini.
 */
#include "config/DlgSysSoftParam.h"

#include "common/Lang.h"
#include "common/ProgramFolder.h"
#include "controls/DialogControls.h"
#include "model/SysParam.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimeEdit>

namespace {
using DialogControls::Add;

// Day combo: Sunday, Monday ... Saturday, every day.
constexpr unsigned kDayTexts[] = {456, 450, 451, 452, 453, 454, 455, 457};
constexpr unsigned kAlarmActionTexts[] = {358, 359, 363};
constexpr unsigned kModeTexts[] = {360, 361, 362};
// Indexed by the same mode as kModeTexts, so the two lists must keep the same order.
constexpr unsigned kModeDescriptions[] = {354, 355, 356};
constexpr unsigned kDisplayTexts[] = {622, 623};
constexpr unsigned kExitTexts[] = {863, 864};
constexpr unsigned kAssistFirstText = 868;

// N is taken from the array itself, so a text added to a table appears in its combo without a
// count to maintain.
template <size_t N> void FillCombo(QComboBox* combo, const unsigned (&texts)[N])
{
    for (unsigned text : texts)
        combo->addItem(GetLangString(text));
}

// Takes a raw combo index or a stored value: -1, which a combo reports with nothing selected, and
// 3 both give an empty text.
QString ModeDescription(int mode)
{
    return mode >= 0 && mode < 3 ? GetLangString(kModeDescriptions[mode]) : QString();
}

// A stored value outside the list leaves nothing selected instead of showing a wrong choice: with
// two entries, 1 is selected and 2 becomes -1. ReadControls() then reads that -1 back into the
// form.
void SetCombo(QComboBox* combo, int index)
{
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}
} // namespace

CDlgSysSoftParam::CDlgSysSoftParam(const CSysParam& params, QString startIniPath, QWidget* parent)
    : CSysSetupPage(kDialog, parent),
      m_startIniPath(startIniPath.isEmpty() ? CProgramFolder::File(QStringLiteral("start.ini")) : std::move(startIniPath))
{
    // Loaded in the body because m_form is declared before m_startIniPath and would be initialized
    // first, while the path is still unset.
    m_form = SoftParamForm::Load(params, START_INI::Load(m_startIniPath));
    BuildControls();
    Render();
}

CDlgSysSoftParam::SCHEDULE_CONTROLS CDlgSysSoftParam::AddSchedule(int y, int enable, int day, int use, int time,
                                                                   const QString& label)
{
    SCHEDULE_CONTROLS controls{};
    controls.enable = Add<QCheckBox>(this, enable, QRect(12, y, 170, 22), label);
    controls.day = Add<QComboBox>(this, day, QRect(186, y, 100, 22));
    // Filling an empty combo selects its first entry and emits currentIndexChanged. No handler is
    // bound yet; with one, day 0 would replace the form's shown day.
    FillCombo(controls.day, kDayTexts);
    controls.use = Add<QCheckBox>(this, use, QRect(294, y, 60, 22), QStringLiteral("启用"));
    controls.time = Add<QTimeEdit>(this, time, QRect(360, y, 90, 22));
    controls.time->setDisplayFormat(QStringLiteral("HH:mm"));
    return controls;
}

void CDlgSysSoftParam::BuildControls()
{
    m_start = AddSchedule(12, kStartEnable, kStartDay, kStartUse, kStartTime, QStringLiteral("设置软件定时启动:"));
    m_stop = AddSchedule(40, kStopEnable, kStopDay, kStopUse, kStopTime, QStringLiteral("设置软件定时关闭:"));
    // Bound after m_start and m_stop are filled, because the handlers copy the control pointers.
    // They also keep references into m_form, which therefore has to stay where it is while the
    // page is in use.
    BindSchedule(m_start, m_form.startIni.start, m_form.startDay);
    BindSchedule(m_stop, m_form.startIni.stop, m_form.stopDay);
    m_autorun = Add<QCheckBox>(this, kAutorun, QRect(12, 68, 200, 22), QStringLiteral("开机自动启动软件:"));
    m_autoClear = Add<QCheckBox>(this, SoftParamForm::kAutoClearCheck, QRect(12, 96, 170, 22),
                                 QStringLiteral("自动清除报警:"));
    Add<QLabel>(this, 1526, QRect(186, 96, 120, 22), QStringLiteral("自动清除报警时间:"));
    m_autoClearTime = Add<QLineEdit>(this, SoftParamForm::kAutoClearEdit, QRect(306, 96, 70, 22));
    Add<QLabel>(this, 1525, QRect(380, 96, 30, 22), QStringLiteral("秒"));
    m_alarmPopup = Add<QCheckBox>(this, kAlarmPopup, QRect(12, 124, 170, 22), QStringLiteral("报警弹窗:"));
    Add<QLabel>(this, 1536, QRect(12, 152, 120, 22), QStringLiteral("视频显示方式:"));
    m_displayMode = Add<QComboBox>(this, kDisplayMode, QRect(136, 152, 150, 22));
    FillCombo(m_displayMode, kDisplayTexts);
    m_autoSaveLink = Add<QCheckBox>(this, kAutoSaveLink, QRect(12, 180, 200, 22), QStringLiteral("自动保存连接状态:"));
    Add<QLabel>(this, 1432, QRect(12, 208, 120, 22), QStringLiteral("报警时动作:"));
    m_alarmAction = Add<QComboBox>(this, kAlarmAction, QRect(136, 208, 150, 22));
    FillCombo(m_alarmAction, kAlarmActionTexts);
    Add<QLabel>(this, 1433, QRect(12, 236, 120, 22), QStringLiteral("双击服务器动作:"));
    m_serverAction = Add<QComboBox>(this, kServerAction, QRect(136, 236, 100, 22));
    FillCombo(m_serverAction, kModeTexts);
    m_serverActionText = Add<QLabel>(this, kServerActionText, QRect(244, 236, 200, 22));
    Add<QLabel>(this, 1434, QRect(12, 264, 120, 22), QStringLiteral("双击摄像机动作:"));
    m_cameraAction = Add<QComboBox>(this, kCameraAction, QRect(136, 264, 100, 22));
    FillCombo(m_cameraAction, kModeTexts);
    m_cameraActionText = Add<QLabel>(this, kCameraActionText, QRect(244, 264, 200, 22));
    m_autoLink = Add<QCheckBox>(this, kAutoLink, QRect(12, 292, 200, 22), QStringLiteral("始终自动重连:"));
    m_autoLinkAll = Add<QCheckBox>(this, kAutoLinkAll, QRect(220, 292, 300, 22),
                                   QStringLiteral("软件启动则自动连接所有服务器:"));
    m_openAlarmWnd = Add<QCheckBox>(this, kOpenAlarmWnd, QRect(12, 320, 170, 22), QStringLiteral("打开实时报警窗口:"));
    Add<QLabel>(this, 1435, QRect(186, 320, 60, 22), QStringLiteral("始终保持"));
    m_alarmCount = Add<QLineEdit>(this, SoftParamForm::kAlarmCountEdit, QRect(250, 320, 60, 22));
    Add<QLabel>(this, 1436, QRect(314, 320, 90, 22), QStringLiteral("条报警信息"));
    m_zoomSwap = Add<QCheckBox>(this, kZoomSwap, QRect(12, 348, 400, 22),
                                QStringLiteral("是否交换云台控制中变倍加、减操作"));
    Add<QLabel>(this, 1537, QRect(12, 376, 120, 22), QStringLiteral("软件退出方式:"));
    m_exitWay = Add<QComboBox>(this, kExitWay, QRect(136, 376, 150, 22));
    FillCombo(m_exitWay, kExitTexts);
    Add<QLabel>(this, 1585, QRect(12, 404, 120, 22), QStringLiteral("多屏显示方式:"));
    m_assistScreens = Add<QComboBox>(this, kAssistScreens, QRect(136, 404, 150, 22));
    // The texts are numbered in sequence: choice 0 shows text 868, choice 1 text 869.
    for (int i = 0; i < SoftParamForm::kAssistChoices; ++i)
        m_assistScreens->addItem(GetLangString(kAssistFirstText + unsigned(i)));

    // These two boxes switch an edit on or off; the schedule boxes reach EnableControls() through
    // BindSchedule().
    for (QCheckBox* box : {m_autoClear, m_openAlarmWnd})
        connect(box, &QCheckBox::toggled, this, &CDlgSysSoftParam::EnableControls);
    connect(m_serverAction, &QComboBox::currentIndexChanged, this,
            [this](int mode) { m_serverActionText->setText(ModeDescription(mode)); });
    connect(m_cameraAction, &QComboBox::currentIndexChanged, this,
            [this](int mode) { m_cameraActionText->setText(ModeDescription(mode)); });
}

// The day combo picks the entry that the use box and the picker edit; a
// time or use flag always goes to the entry shown when it was changed.
void CDlgSysSoftParam::BindSchedule(const SCHEDULE_CONTROLS& controls, START_SCHEDULE& schedule, int& shownDay)
{
    connect(controls.day, &QComboBox::currentIndexChanged, this, [this, controls, &schedule, &shownDay](int day) {
        // -1 means that no day is selected; as an index into the entries it would be out of range.
        if (day < 0)
            return;
        // shownDay moves first, so a later time or use change lands in the new entry. Going from
        // day 1 to day 3 leaves entry 1 as last edited and shows entry 3.
        shownDay = day;
        ShowSchedule(controls, schedule, shownDay);
    });
    connect(controls.enable, &QCheckBox::toggled, this, [this, &schedule](bool on) {
        schedule.enable = on ? 1 : 0;
        EnableControls();
    });
    connect(controls.use, &QCheckBox::toggled, this, [this, &schedule, &shownDay](bool use) {
        schedule.entries[size_t(shownDay)].use = use;
        EnableControls();
    });
    connect(controls.time, &QTimeEdit::timeChanged, this, [&schedule, &shownDay](const QTime& time) {
        // Hour and minute are stored as soon as they change, so switching days needs no save step.
        schedule.entries[size_t(shownDay)].hour = time.hour();
        schedule.entries[size_t(shownDay)].minute = time.minute();
    });
}

void CDlgSysSoftParam::ShowSchedule(const SCHEDULE_CONTROLS& controls, const START_SCHEDULE& schedule, int shownDay)
{
    const START_SCHEDULE::ENTRY& entry = schedule.entries[size_t(shownDay)];
    // The setters below must not count as user edits: unblocked, setCurrentIndex() could re-enter
    // this method through the day handler. The blockers last to the end of the method, which is
    // why EnableControls() is called explicitly.
    const QSignalBlocker blockEnable(controls.enable), blockDay(controls.day), blockUse(controls.use),
        blockTime(controls.time);
    controls.enable->setChecked(schedule.enable != 0);
    controls.day->setCurrentIndex(shownDay);
    controls.use->setChecked(entry.use);
    controls.time->setTime(QTime(entry.hour, entry.minute, 1));
    EnableControls();
}

void CDlgSysSoftParam::Render()
{
    ShowSchedule(m_start, m_form.startIni.start, m_form.startDay);
    ShowSchedule(m_stop, m_form.startIni.stop, m_form.stopDay);
    m_autorun->setChecked(m_form.startIni.autorun != 0);
    m_autoClear->setChecked(m_form.autoClear);
    m_autoClearTime->setText(m_form.strAutoClearTime);
    m_alarmPopup->setChecked(m_form.alarmPopup);
    SetCombo(m_displayMode, m_form.displayMode);
    m_autoSaveLink->setChecked(m_form.autoSaveLink);
    SetCombo(m_alarmAction, m_form.alarmAction);
    SetCombo(m_serverAction, m_form.serverAction);
    SetCombo(m_cameraAction, m_form.cameraAction);
    // Set by hand because a combo emits nothing when its index stays the same: a freshly filled
    // combo stands at 0, so mode 0 would leave the label blank.
    m_serverActionText->setText(ModeDescription(m_form.serverAction));
    m_cameraActionText->setText(ModeDescription(m_form.cameraAction));
    m_autoLink->setChecked(m_form.autoLink);
    m_autoLinkAll->setChecked(m_form.autoLinkAll);
    m_openAlarmWnd->setChecked(m_form.openAlarmWnd);
    m_alarmCount->setText(m_form.strAlarmCount);
    m_zoomSwap->setChecked(m_form.zoomSwap);
    SetCombo(m_exitWay, m_form.exitWay);
    SetCombo(m_assistScreens, m_form.assistScreens);
    EnableControls();
}

void CDlgSysSoftParam::EnableControls()
{
    for (const SCHEDULE_CONTROLS* controls : {&m_start, &m_stop}) {
        const bool on = controls->enable->isChecked();
        controls->day->setEnabled(on);
        controls->use->setEnabled(on);
        // The time needs both boxes: with the schedule on and the day's use off, day and use can
        // be edited but the time cannot.
        controls->time->setEnabled(on && controls->use->isChecked());
    }
    m_autoClearTime->setEnabled(m_autoClear->isChecked());
    m_alarmCount->setEnabled(m_openAlarmWnd->isChecked());
}

// Leaves out the schedules' enable, use and time, which the handlers from BindSchedule() have
// already stored.
void CDlgSysSoftParam::ReadControls()
{
    m_form.startIni.autorun = m_autorun->isChecked();
    m_form.autoClear = m_autoClear->isChecked();
    m_form.strAutoClearTime = m_autoClearTime->text();
    m_form.alarmPopup = m_alarmPopup->isChecked();
    m_form.displayMode = m_displayMode->currentIndex();
    m_form.autoSaveLink = m_autoSaveLink->isChecked();
    m_form.alarmAction = m_alarmAction->currentIndex();
    m_form.serverAction = m_serverAction->currentIndex();
    m_form.cameraAction = m_cameraAction->currentIndex();
    m_form.autoLink = m_autoLink->isChecked();
    m_form.autoLinkAll = m_autoLinkAll->isChecked();
    m_form.openAlarmWnd = m_openAlarmWnd->isChecked();
    m_form.strAlarmCount = m_alarmCount->text();
    m_form.zoomSwap = m_zoomSwap->isChecked();
    m_form.exitWay = m_exitWay->currentIndex();
    m_form.assistScreens = m_assistScreens->currentIndex();
}

std::optional<FIELD_ERROR> CDlgSysSoftParam::Check()
{
    ReadControls();
    return m_form.Check();
}

// Relies on the ReadControls() made by Check(); called alone, it would write the non-schedule
// options as of the last Check() or of loading.
void CDlgSysSoftParam::Store(CSysParam& params, SETUP_CHANGES&) { m_form.ApplyTo(params); }

QStringList CDlgSysSoftParam::SaveFiles()
{
    // An empty list means success; otherwise the name goes into the sheet's failure message.
    // Save() gets the executable's path and the program folder besides the file to write.
    if (m_form.startIni.Save(m_startIniPath, QCoreApplication::applicationFilePath(), CProgramFolder::Path()))
        return {};
    return {QStringLiteral("start.ini")};
}
