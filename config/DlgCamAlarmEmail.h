#pragma once

#include "config/CamAlarmFlagsPage.h"

// The alarm e-mail page ("邮件报警"): which alarms of the camera send an
// e-mail.
class CDlgCamAlarmEmail : public CCamAlarmFlagsPage {
    Q_OBJECT
public:
    static constexpr int kDialog = 262;

    CDlgCamAlarmEmail(CTermCamera& camera, QWidget* parent = nullptr);

private:
    void ReadOwnControls() override;

    QCheckBox* m_loss = nullptr;
    QCheckBox* m_motion = nullptr;
    QCheckBox* m_cover = nullptr;
};
