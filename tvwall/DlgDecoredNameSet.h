#pragma once

#include "common/MessageReceiver.h"
#include "tvwall/DecoderNameSetForm.h"

#include <QDialog>
#include <functional>

class CTermDecoder;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
struct DECODER_SEARCH_ITEM;

// Dialog 319 "参数修改": a found device's network settings, changed and
// rebooted by its MAC address after the operator confirms (each written to
// the system log); or a decoder's name, address and login, a new address
// and login proven by a connection of the dialog's own first.
class CDlgDecoredNameSet : public CMessageReceiver<QDialog> {
public:
    static constexpr int kDialog = 319;

    explicit CDlgDecoredNameSet(QWidget* parent = nullptr);
    ~CDlgDecoredNameSet() override;

    void SetSearchItem(DECODER_SEARCH_ITEM* item);
    void SetDecoder(CTermDecoder* decoder);
    // Runs the dialog: decoder mode ends with IDOK when the decoder changed.
    int DoModal();

    void accept() override;
    void reject() override;
    void OnReboot();
    QString StatusText() const;

    // Asks the operator; a question box unless replaced.
    std::function<bool(const QString&)> m_confirm;

protected:
    bool OnMessage(CMessageEvent& message) override;

private:
    void ReadEdits();
    void RestoreFields();
    void ShowEdits();
    void EnableEdits(bool on);
    bool ValidateAddresses();
    void SetNetworkBySearch();
    void ApplyDecoderEdit();
    void ConnectDecoder(bool open);
    void OnConnectState(intptr_t state);
    void ShowStatus(const QString& text);
    void Log(const QString& text) const;

    DecoderNameSetForm m_form;
    DECODER_SEARCH_ITEM* m_pItem = nullptr;
    CTermDecoder* m_pDecoder = nullptr;
    int m_nHandle = -1;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_address = nullptr;
    QLineEdit* m_mask = nullptr;
    QLineEdit* m_gateway = nullptr;
    QLineEdit* m_port = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QPlainTextEdit* m_status = nullptr;
    QPushButton* m_reboot = nullptr;
};
