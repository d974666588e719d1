#pragma once

#include "config/LocalLinkageForm.h"
#include "config/SysSetupPage.h"

#include <functional>
#include <map>

class QComboBox;
class QLineEdit;

// The local linkage page: the serial ports of the alarm-output board, the
// control keyboard, the external alarms and the door control, stored on
// OK; "升级控制文件" opens the alarm-output port with the chosen protocol
// file, or loads the file into the port already open.
class CDlgSysLocalLinkage : public CSysSetupPage {
    Q_OBJECT
public:
    static constexpr int kDialog = 238;

    explicit CDlgSysLocalLinkage(const CSysParam& params, QWidget* parent = nullptr);

    std::optional<FIELD_ERROR> Check() override;
    void Store(CSysParam& params, SETUP_CHANGES& changes) override;

    // The upgrade button's handler.
    void OnUpgrade();
    // Asked for a protocol file (empty: cancelled); a file dialog unless replaced.
    std::function<QString()> m_askFile;

private:
    QComboBox* AddCombo(QWidget* parent, int control, const QRect& at, const QStringList& items, int LocalLinkageForm::*field);
    void ReadControls();

    LocalLinkageForm m_form;
    std::map<QComboBox*, int LocalLinkageForm::*> m_combos;
    QLineEdit* m_address = nullptr;
    QLineEdit* m_protocolName = nullptr;
    QLineEdit* m_controlFile = nullptr;
    QComboBox* m_doorBaud = nullptr;
};
