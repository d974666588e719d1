#pragma once

#include "config/CamRecorderForm.h"
#include "config/CamSetupPage.h"

#include <functional>
#include <vector>

class CRecGroup;
class QCheckBox;
class QComboBox;
class QTreeWidget;

// The linked recording page ("联动录像"): for each alarm kind the cameras
// of the tree that record when it fires. The lists are edited in the
// page's copy and reach the camera on the sheet's OK.
class CDlgCamRecorder : public CCamSetupPage {
    Q_OBJECT
public:
    static constexpr int kDialog = 245;
    enum : int {
        kEnableCheck = 1042, kKindCombo = 1205, kList = 1206, kAddButton = 5, kRemoveButton = 1044,
        kRemoveAllButton = 1045, kAllKindsButton = 1046, kRemoveAllKindsButton = 1047,
    };

    // tree: the cameras the picker offers.
    CDlgCamRecorder(CTermCamera& camera, const CRecGroup* tree, QWidget* parent = nullptr);

    std::optional<FIELD_ERROR> Check() override;
    void Commit(CTermCamera& camera) override;

    QTreeWidget* List() const { return m_list; }
    const CamRecorderForm& Form() const { return m_form; }
    // Asks for cameras not yet held; the picker unless replaced.
    std::function<std::vector<CTermCamera*>(const std::function<bool(const CTermCamera&)>&)> m_pickCameras;

    void OnAdd();
    void OnRemove();

private:
    int Kind() const;
    void Fill();
    void AddRow(const CAMERA_LINK_ENTRY& entry);

    CamRecorderForm m_form;
    QCheckBox* m_enable = nullptr;
    QComboBox* m_kind = nullptr;
    QTreeWidget* m_list = nullptr;
};
