#pragma once

#include "controls/BkDialog.h"
#include "emap_ptz/CruisePointForm.h"

#include <functional>

class CReportCtrl;
class CTermCamera;
class QLineEdit;

// The cruise points of one route of a camera ("设置循环预置点"). OK
// replaces the route's points by the list and saves the device tree.
class CDlgPTZCycle : public CBkDialog {
    Q_OBJECT
public:
    static constexpr int kDialog = 236;
    enum : int { kList = 1167, kAdd = 5, kModify = 6, kDelete = 1044, kOk = 1, kCancel = 2 };

    explicit CDlgPTZCycle(QWidget* parent = nullptr);

    // Before the dialog runs; route 0-9.
    void SetCamera(CTermCamera* camera, int route);
    const CruisePointForm& Form() const { return m_form; }

    // Shows a field error; a message box unless replaced (tests).
    std::function<void(const QString&)> m_showMessage;
    // Saves the device tree; the process tree's Save unless replaced.
    std::function<void()> m_saveTree;

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    void ReadEdits();
    void Render();
    void RunFormCommand(const std::function<std::optional<FIELD_ERROR>(CruisePointForm&)>& command);
    void ShowError(const FIELD_ERROR& error);

    CruisePointForm m_form;
    CTermCamera* m_pCamera = nullptr;
    int m_nRoute = 0;
    CReportCtrl* m_list = nullptr;
    QLineEdit* m_preset = nullptr;
    QLineEdit* m_dwell = nullptr;
    QLineEdit* m_name = nullptr;
};
