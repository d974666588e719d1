#pragma once

#include "controls/BkDialog.h"
#include "emap_ptz/CruiseRouteForm.h"

#include <functional>

class CTermCamera;

// The ten cruise routes of a camera ("巡航路线"): names, caption options
// and daily schedules. OK writes them into the camera and saves the device
// tree; each route's settings button opens its point list.
class CDlgPTZCycleRoute : public CBkDialog {
    Q_OBJECT
public:
    static constexpr int kDialog = 263;
    enum : int { kOk = 1, kCancel = 2 };

    explicit CDlgPTZCycleRoute(QWidget* parent = nullptr);

    // Before the dialog runs; the dialog needs it.
    void SetCamera(CTermCamera* camera);
    // The fields as the controls hold them.
    CruiseRouteForm Form() const;

    std::function<void(const QString&)> m_showMessage;
    std::function<void()> m_saveTree;
    // Runs the point list of a route; CDlgPTZCycle modally unless replaced.
    std::function<void(int route)> m_openPoints;

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    void BuildRow(int route, int y);
    void Render(const CruiseRouteForm& form);

    CTermCamera* m_pCamera = nullptr;
};
