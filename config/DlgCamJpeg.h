#pragma once

#include "config/CamAlarmFlagsPage.h"

// The snapshot page ("本地抓拍"): snapshots on motion and on the server's
// alarm inputs and alarm-box inputs.
class CDlgCamJpeg : public CCamAlarmFlagsPage {
    Q_OBJECT
public:
    static constexpr int kDialog = 222;

    CDlgCamJpeg(CTermCamera& camera, QWidget* parent = nullptr);

private:
    void ReadOwnControls() override;

    QCheckBox* m_motion = nullptr;
};
