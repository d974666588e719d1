#pragma once

#include "tvwall/DecoderUpload.h"

#include <QDialog>

class CTermDecChan;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;

// Dialog 314 "轮巡升级": sends a loop file to the channel's decoder
// (append or overwrite) and shows the decoder's verdict. While the upload
// runs only "取消" stays enabled; it gives the upload up and closes.
class CDlgDecoderUpdateLoop : public QDialog {
public:
    static constexpr int kDialog = 314;
    static constexpr int kPollMs = 1000;
    enum Control : int { kAppend = 1129, kOverwrite = 1130, kPath = 1087, kBrowse = 1356 };

    explicit CDlgDecoderUpdateLoop(CTermDecChan& channel, QWidget* parent = nullptr);

    void SetPath(const QString& path);
    void SetAppend(bool append);
    CDecoderUpload& Upload() { return m_upload; }
    // "确定": checks the file and starts the upload; the dialog stays.
    void StartUpload();
    void PollUpload();

    void reject() override;

private:
    void EnableControls(bool on);

    CTermDecChan& m_channel;
    CDecoderUpload m_upload{CDecoderUpload::Kind::LoopFile};
    QString m_strCaption;
    QRadioButton* m_pAppend = nullptr;
    QRadioButton* m_pOverwrite = nullptr;
    QLineEdit* m_pPath = nullptr;
    QPushButton* m_pBrowse = nullptr;
    QPushButton* m_pOk = nullptr;
    QTimer* m_pPoll = nullptr;
};
