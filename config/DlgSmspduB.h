#pragma once

#include "config/CameraSmsForm.h"

#include <QWidget>
#include <functional>
#include <vector>

class CTermCamera;
class QCheckBox;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

// Per-camera SMS alarm settings (page 277 of the SMS settings): whether a
// camera's alarms send an SMS, for which kinds, with which texts and to
// which receivers; for the current camera or every ticked one. Each apply
// saves the device tree.
class CDlgSmspduB : public QWidget {
public:
    static constexpr int kDialog = 277;

    explicit CDlgSmspduB(QWidget* parent = nullptr);
    ~CDlgSmspduB() override;

    CTermCamera* CurrentCamera() const { return m_current; }
    // Shows the camera's switches and splits the book into its recipients
    // and the other names.
    void ShowCamera(CTermCamera* camera);
    void OnApply();
    void OnAddRecipients();
    void OnRemoveRecipients();
    void OnMakeTemplate();
    void OnApplyTemplate();

    std::function<void(const QString&)> m_showMessage;

private:
    void FillDeviceTree();
    void OnItemChanged(QTreeWidgetItem* item);
    void OnTypeClicked(int kindBit, bool ticked);
    std::vector<CTermCamera*> TickedCameras() const;
    int TypeBits() const;
    void MoveTickedUsers(QTreeWidget* from, QTreeWidget* to);
    void ReportApplied(const std::optional<unsigned>& error);

    CTermCamera* m_current = nullptr;
    bool m_propagating = false;
    QTreeWidget* m_devices = nullptr;
    QTreeWidget* m_names = nullptr;
    QTreeWidget* m_recipients = nullptr;
    QCheckBox* m_enable = nullptr;
    QCheckBox* m_alarmChecks[4] = {};  // loss, motion, cover, input
    QCheckBox* m_typeChecks[4] = {};   // likewise, for the text
    QCheckBox* m_tokenChecks[5] = {};  // #1 .. #5
    QLineEdit* m_text = nullptr;
};
