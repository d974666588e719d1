#pragma once

#include "controls/BkDialog.h"
#include "emap_ptz/MatrixNameForm.h"

#include <functional>

class CTermCamera;
class QLineEdit;

// One entry of a camera's matrix patrol list ("通道名称"): OK stores it in
// the camera (a new entry for index -1) and saves the device tree; a field
// that fails or a camera number already in the list keeps it open.
class CDlgMatrixName : public CBkDialog {
    Q_OBJECT
public:
    static constexpr int kDialog = 257;
    enum : int { kOk = 1, kCancel = 2 };

    explicit CDlgMatrixName(QWidget* parent = nullptr);

    // Before the dialog runs.
    void SetEntry(CTermCamera* camera, int index);
    MatrixNameForm Form() const;

    std::function<void(const QString&)> m_showMessage;
    std::function<void()> m_saveTree;

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    CTermCamera* m_pCamera = nullptr;
    int m_nIndex = -1;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_camera = nullptr;
    QLineEdit* m_interval = nullptr;
};
