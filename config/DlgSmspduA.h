#pragma once

#include "config/SmsSettingsForm.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QLineEdit;
class QTreeWidget;

// The modem's port settings and the phone book (page 325 of the SMS
// settings): edits a private copy of the process-wide book; Apply copies it
// over the book, saves PhoneUser.dat and hands the settings to the modem.
class CDlgSmspduA : public QWidget {
public:
    static constexpr int kDialog = 325;

    CDlgSmspduA(std::function<void()> applyModem, QWidget* parent = nullptr);
    ~CDlgSmspduA() override;

    void OnAddUser();
    void OnDeleteUser();
    void OnModifyUser();
    void OnRestore();
    void OnApply();

    const SmsSettingsForm& Form() const { return *m_form; }
    std::function<void(const QString&)> m_showMessage;

private:
    void ShowPortSettings();
    void ReadPortSettings();
    void FillUserList();
    int FirstSelectedRow() const;
    void ShowError(const FIELD_ERROR& error);

    std::function<void()> m_applyModem;
    std::unique_ptr<SmsSettingsForm> m_form;
    QComboBox* m_port = nullptr;
    QComboBox* m_baud = nullptr;
    QComboBox* m_dataBits = nullptr;
    QComboBox* m_stopBits = nullptr;
    QComboBox* m_parity = nullptr;
    QLineEdit* m_interval = nullptr;
    QLineEdit* m_resend = nullptr;
    QTreeWidget* m_list = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_phone = nullptr;
};
