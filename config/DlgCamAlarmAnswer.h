#pragma once

#include "config/KindSchedulePage.h"

// The alarm answer page ("报警响应"): for each alarm kind the weekly times in
// which its alarms are answered. Hours run to 24.
class CDlgCamAlarmAnswer : public CKindSchedulePage {
    Q_OBJECT
public:
    static constexpr int kDialog = 258;
    static constexpr SCHEDULE_RULES kRules{24, 0};

    CDlgCamAlarmAnswer(CTermCamera& camera, QWidget* parent = nullptr);

private:
    APPLY_TO_ALL ApplyToAll() override;
};
