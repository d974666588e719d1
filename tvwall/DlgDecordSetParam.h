#pragma once

#include "common/MessageReceiver.h"
#include "tvwall/DecoderParamTransfer.h"

#include <QDialog>

class CDlgDecordChennelSet;
class CDlgDecoderAlarmSet;
class CDlgDecorderSeniorParam;
class CTermDecoder;
class QLabel;
class QPushButton;
class QTabWidget;
class QTimer;

// Dialog 292 "解码器设置": edits the parameters inside one decoder over a
// connection of its own. Every connection reads the whole decoder into the
// model and fills the three pages; "保存参数" writes the blocks back and has
// the decoder store them; a lost connection is tried again every 5 seconds.
// While an upload runs, the dialog neither saves, changes page nor closes.
// The model is edited in place; decoder.cfg is the opener's to save.
class CDlgDecordSetParam : public CMessageReceiver<QDialog> {
public:
    static constexpr int kDialog = 292;
    static constexpr uint32_t kConnectMessage = 0x541;
    static constexpr int kReconnectMs = 5000;
    enum Phase { kWaiting = 0, kConnecting = 1, kConnected = 2, kFailed = 3 };
    enum Control : int { kSave = 1, kCancel = 2, kReboot = 1335, kTab = 1017, kStatus = 1542 };

    explicit CDlgDecordSetParam(CTermDecoder& decoder, QWidget* parent = nullptr);
    ~CDlgDecordSetParam() override;

    // Opens the dialog for the decoder and runs it modally. Afterwards the
    // opener shows the decoder's name again and rebuilds its wall windows:
    // a save may have changed its channels and outputs.
    static void OpenFor(CTermDecoder& decoder, QWidget* parent);
    // Translates the dialog and connects (what OpenFor does before it runs).
    void Start();

    // "提示:" followed by the text, on the status line.
    void SetStatus(const QString& text);
    QString Status() const;
    int Handle() const { return m_nHandle; }
    Phase ConnectionPhase() const { return m_phase; }
    bool UploadRunning() const;
    // The advanced page started or ended an upload.
    void UploadStateChanged() { ShowUploadLock(); }
    void Save();
    void Reboot();

    CDlgDecordChennelSet* ChannelPage() const { return m_pChannelPage; }
    CDlgDecorderSeniorParam* SeniorPage() const { return m_pSeniorPage; }
    CDlgDecoderAlarmSet* AlarmPage() const { return m_pAlarmPage; }
    QTabWidget* Tabs() const { return m_pTabs; }

    void reject() override;

protected:
    bool OnMessage(CMessageEvent& message) override;

private:
    void BuildControls();
    void Connect();
    void CloseConnection();
    void OnConnected();
    void OnFailed();
    void OnClosed();
    void ReadDecoder();
    void EnablePages(bool on);
    void AfterReboot(bool ok);
    void ShowUploadLock();

    CTermDecoder& m_decoder;
    int m_nHandle = -1;
    Phase m_phase = kWaiting;
    bool m_bConnected = false;
    DecoderStaging m_staging;
    QTabWidget* m_pTabs = nullptr;
    CDlgDecordChennelSet* m_pChannelPage = nullptr;
    CDlgDecorderSeniorParam* m_pSeniorPage = nullptr;
    CDlgDecoderAlarmSet* m_pAlarmPage = nullptr;
    QLabel* m_pStatus = nullptr;
    QPushButton* m_pSave = nullptr;
    QPushButton* m_pReboot = nullptr;
    QPushButton* m_pCancel = nullptr;
    QTimer* m_pReconnect = nullptr;
};
