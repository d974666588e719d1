#pragma once

#include "config/CamMatrixForm.h"
#include "config/CamSetupPage.h"

#include <functional>

class QLineEdit;

// The matrix page ("矩阵控制"): the camera's place on a video matrix and the
// PTZ protocol file of its channel. "升级" loads the file into the live
// channel at once and saves the tree.
class CDlgCamMatrix : public CCamSetupPage {
    Q_OBJECT
public:
    static constexpr int kDialog = 254;
    enum : int { kChooseButton = 1173, kUpgradeButton = 1174 };
    enum : unsigned { kUpgradedText = 444, kUpgradeFailedText = 445 };

    CDlgCamMatrix(CTermCamera& camera, QWidget* parent = nullptr);

    std::optional<FIELD_ERROR> Check() override;
    void Commit(CTermCamera& camera) override;
    // A changed file is loaded into the live channel, with its message.
    void AfterCommit(CTermCamera& camera) override;

    // The name of the protocol open in the camera's live channel, or "".
    static QString ProtocolName(const CTermCamera& camera);
    // "升级": loads the file into the live channel; on success the camera
    // keeps the path and the tree is saved.
    void OnUpgrade();

    // Asked for a protocol file (empty: cancelled); a file dialog unless replaced.
    std::function<QString()> m_askFile;

private:
    APPLY_TO_ALL ApplyToAll() override;
    // Loads path into the camera's live channel and says how it went; false
    // without a channel or when the file could not be loaded.
    bool Load(CTermCamera& camera, const QString& path);

    CamMatrixForm m_form;
    bool m_loadOnCommit = false;
    QLineEdit* m_monitor = nullptr;
    QLineEdit* m_net = nullptr;
    QLineEdit* m_file = nullptr;
    QLineEdit* m_protocolName = nullptr;
};
