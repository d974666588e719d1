#pragma once

#include "tvwall/DecoderSeniorForm.h"
#include "tvwall/DecoderUpload.h"

#include <QWidget>

#include <array>

class CDlgDecordSetParam;
class CTermDecoder;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTimer;

// Page 294 "高级参数配置" of the decoder dialog: network, serial port,
// language, video standard, timed restart and channel titles, written by
// the dialog's save; and the firmware upload, followed once a second on
// the status line. While the upload runs its button gives it up.
class CDlgDecorderSeniorParam : public QWidget {
public:
    static constexpr int kDialog = 294;
    static constexpr int kPollMs = 1000;

    CDlgDecorderSeniorParam(CTermDecoder& decoder, CDlgDecordSetParam& parent);

    void Fill();
    // Checks the page and copies it into the model; false after showing
    // what was refused.
    bool Validate();
    void EnableControls(bool on);
    bool UploadRunning() const { return m_upload.Running(); }
    CDecoderUpload& Upload() { return m_upload; }

    void SetFirmwarePath(const QString& path);
    // "升级程序": starts the upload, or gives a running one up.
    void UploadFirmware();
    void PollUpload();

private:
    void BuildControls();
    void Render();
    void ReadControls();
    void FilterSerialAddress();
    void EndUpload(const QString& status, bool enable);

    CTermDecoder& m_decoder;
    CDlgDecordSetParam& m_parent;
    DecoderSeniorForm m_form;
    CDecoderUpload m_upload{CDecoderUpload::Kind::Firmware};
    bool m_bEnabled = true;
    QTimer* m_pPoll = nullptr;
    QLineEdit *m_pAddress, *m_pMask, *m_pGateway, *m_pDns, *m_pMac, *m_pDdns, *m_pDdnsPort;
    QLineEdit *m_pStopBits, *m_pDataBits, *m_pParity, *m_pSerialAddress, *m_pInterval, *m_pFirmware;
    QComboBox *m_pBaud, *m_pProtocol, *m_pLanguage, *m_pStandard;
    QCheckBox* m_pTimedRestart;
    QCheckBox* m_pAllTitles;
    std::array<QCheckBox*, DecoderSeniorForm::kTitleBoxes> m_titles{};
    QPushButton *m_pBrowse, *m_pUpgrade;
};
