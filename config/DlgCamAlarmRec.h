#pragma once

#include "config/CamAlarmFlagsPage.h"

class QLineEdit;

// The alarm recording page ("报警录像"): recording on motion and on the
// server's alarm inputs and alarm-box inputs, and how long it lasts.
class CDlgCamAlarmRec : public CCamAlarmFlagsPage {
    Q_OBJECT
public:
    static constexpr int kDialog = 186;

    CDlgCamAlarmRec(CTermCamera& camera, QWidget* parent = nullptr);

private:
    void ReadOwnControls() override;

    QCheckBox* m_motion = nullptr;
    QLineEdit* m_delay = nullptr;
};
