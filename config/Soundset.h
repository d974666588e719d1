#pragma once

#include "config/KindSchedulePage.h"

// The alarm sound page ("报警声音"): for each alarm kind the weekly times in
// which its alarm sound may play. "应用到所有摄像机" marks the schedules for
// every camera; the sheet's OK copies them, Cancel forgets it.
class CSoundset : public CKindSchedulePage {
    Q_OBJECT
public:
    static constexpr int kDialog = 242;
    static constexpr SCHEDULE_RULES kRules{23, 0};

    CSoundset(CTermCamera& camera, QWidget* parent = nullptr);

    // "应用到所有摄像机" was pressed and the sheet's OK is to copy the
    // schedules into every camera.
    bool ForAllCameras() const { return m_forAllCameras; }
    void OnApplyToAllCameras();

private:
    bool m_forAllCameras = false;
};
