#pragma once

#include "config/ServerDescForm.h"
#include "controls/BkDialog.h"

#include <functional>

class QLineEdit;

// "添加服务器": a video server's name, address, data port and login,
// checked and probed on OK (ServerDescForm). In both modes of device
// management only the entry fields are shown. The password is masked.
class CDlgServerDesc : public CBkDialog {
    Q_OBJECT
public:
    static constexpr int kDialog = 142;
    static constexpr unsigned kEditCaptionText = 159;
    enum : int { kOk = 1, kCancel = 2 };

    CDlgServerDesc(const ServerDescForm& form, QWidget* parent = nullptr);

    // The entries as the dialog ended; after OK with the probe's counts.
    const ServerDescForm& Form() const { return m_form; }

    std::function<void(const QString&)> m_showMessage;

public slots:
    void accept() override;

private:
    QLineEdit* AddEdit(int control, int y, const QString& label, int maxLength);
    void Read();

    ServerDescForm m_form;
};
