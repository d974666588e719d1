/*
 * Declares a setup page that keeps its state in a form object and mirrors it in Qt controls. The
 * two schedules share one set of helpers, which build, bind and show a group of four controls,
 * while the remaining options have pointers of their own. The caller runs Check(), Store() and
 * SaveFiles() in that order, since the last two write what the form holds.
 */
#pragma once

#include "config/SoftParamForm.h"
#include "config/SysSetupPage.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTimeEdit;

// The software page of the system setup: the software options and the
// daily start and stop schedule of start.ini. Every option of the page is
// shown, those the original kept hidden included.
class CDlgSysSoftParam : public CSysSetupPage {
    Q_OBJECT
public:
    static constexpr int kDialog = 231;
    // Ids given to the controls when they are created. Those of the auto-clear controls and the
    // alarm count come from SoftParamForm instead.
    enum : int {
        kStartEnable = 1044, kStartDay = 1250, kStartUse = 1251, kStartTime = 1180,
        kStopEnable = 1045, kStopDay = 1252, kStopUse = 1253, kStopTime = 1181,
        kAutorun = 1046, kAlarmPopup = 1248, kDisplayMode = 1535, kAutoSaveLink = 1042,
        kAlarmAction = 1162, kServerAction = 1158, kServerActionText = 1160, kCameraAction = 1159,
        kCameraActionText = 1161, kAutoLink = 1246, kAutoLinkAll = 1247, kOpenAlarmWnd = 1269,
        kZoomSwap = 1294, kExitWay = 1538, kAssistScreens = 1586,
    };

    // startIniPath empty: start.ini of the program folder.
    explicit CDlgSysSoftParam(const CSysParam& params, QString startIniPath = QString(), QWidget* parent = nullptr);

    // Schedule edits show up here at once, the other options after Check().
    const SoftParamForm& Form() const { return m_form; }

    std::optional<FIELD_ERROR> Check() override;
    void Store(CSysParam& params, SETUP_CHANGES& changes) override;
    QStringList SaveFiles() override;

private:
    // Plain pointers, copied by value into the signal handlers; the page is passed as the
    // controls' parent.
    struct SCHEDULE_CONTROLS {
        QCheckBox* enable;
        QComboBox* day;
        QCheckBox* use;
        QTimeEdit* time;
    };
    void BuildControls();
    SCHEDULE_CONTROLS AddSchedule(int y, int enable, int day, int use, int time, const QString& label);
    // Call once per schedule: a second call would connect the handlers twice. schedule and
    // shownDay are kept by reference, so they must be members of the page, not locals.
    void BindSchedule(const SCHEDULE_CONTROLS& controls, START_SCHEDULE& schedule, int& shownDay);
    void ShowSchedule(const SCHEDULE_CONTROLS& controls, const START_SCHEDULE& schedule, int shownDay);
    void ReadControls();
    void Render();
    void EnableControls();

    SoftParamForm m_form;
    QString m_startIniPath;
    // Both groups must be filled before EnableControls() runs, which follows their pointers
    // unchecked.
    SCHEDULE_CONTROLS m_start{};
    SCHEDULE_CONTROLS m_stop{};
    QCheckBox* m_autorun = nullptr;
    QCheckBox* m_autoClear = nullptr;
    QLineEdit* m_autoClearTime = nullptr;
    QCheckBox* m_alarmPopup = nullptr;
    QComboBox* m_displayMode = nullptr;
    QCheckBox* m_autoSaveLink = nullptr;
    QComboBox* m_alarmAction = nullptr;
    QComboBox* m_serverAction = nullptr;
    QLabel* m_serverActionText = nullptr;
    QComboBox* m_cameraAction = nullptr;
    QLabel* m_cameraActionText = nullptr;
    QCheckBox* m_autoLink = nullptr;
    QCheckBox* m_autoLinkAll = nullptr;
    QCheckBox* m_openAlarmWnd = nullptr;
    QLineEdit* m_alarmCount = nullptr;
    QCheckBox* m_zoomSwap = nullptr;
    QComboBox* m_exitWay = nullptr;
    QComboBox* m_assistScreens = nullptr;
};
