#pragma once

#include "config/OtherForm.h"
#include "config/SysSetupPage.h"

class CRecGroup;
class IClock;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTimeEdit;

// The other settings page: the computer's clock, setting the clocks of the
// connected servers to a picked time or to now, the automatic time sync
// switches, and a program run on an explicit click.
class CDlgSysOther : public CSysSetupPage {
    Q_OBJECT
public:
    static constexpr int kDialog = 248;
    static constexpr int kClockMs = 1000;

    // tree may be null (no servers to set).
    CDlgSysOther(const CSysParam& params, const CRecGroup* tree, IClock& clock, QWidget* parent = nullptr);

    std::optional<FIELD_ERROR> Check() override;
    void Store(CSysParam& params, SETUP_CHANGES& changes) override;

    // The buttons' handlers.
    void OnSyncPickedTime();
    void OnSyncCurrentTime();
    void OnRunProgram();
    // The clock label's update (the timer's work).
    void ShowClock();

    // Which servers are connected, and how a server's clock is set; the
    // device tree's channels and the camera SDK unless replaced (tests).
    OtherForm::ServerTest m_connected;
    OtherForm::ClockSetter m_setClock;
    std::function<bool(const QString&)> m_run = &OtherForm::RunProgram;

private:
    void ReadControls();
    void Sync(const QDateTime& time);

    OtherForm m_form;
    const CRecGroup* m_tree;
    IClock& m_clock;
    QCheckBox* m_syncOnLink = nullptr;
    QDateEdit* m_date = nullptr;
    QTimeEdit* m_time = nullptr;
    QLabel* m_clockLabel = nullptr;
    QCheckBox* m_periodic = nullptr;
    QLineEdit* m_hours = nullptr;
    QLineEdit* m_program = nullptr;
};
