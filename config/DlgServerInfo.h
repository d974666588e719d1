#pragma once

#include "config/ServerInfoForm.h"
#include "controls/BkDialog.h"

#include <functional>

// "服务器参数": edits one address-book record (empty for a new one). The
// record changes only on an OK whose checks passed; the password is masked.
class CDlgServerInfo : public CBkDialog {
    Q_OBJECT
public:
    static constexpr int kDialog = 251;
    enum : int { kOk = 1, kCancel = 2 };

    explicit CDlgServerInfo(const SERVER_ADDR_INFO& record = {}, QWidget* parent = nullptr);

    const SERVER_ADDR_INFO& Record() const { return m_record; }

    std::function<void(const QString&)> m_showMessage;

public slots:
    void accept() override;

private:
    SERVER_ADDR_INFO m_record;
};
