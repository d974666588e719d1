#pragma once

#include "common/MessageReceiver.h"

#include <QDialog>

class CTermDecoder;
class QLabel;

// Dialog 276: connects to a decoder being added, reads its parameters into
// it over a connection of its own and ends with IDOK when that worked,
// IDCANCEL otherwise. The decoder's own connection fields are not touched.
class CDlgDecoderCntTip : public CMessageReceiver<QDialog> {
public:
    static constexpr int kDialog = 276;
    static constexpr int kStatusControl = 1542;
    enum Result { kStart = -1, kClosed = 0, kConnecting = 1, kRead = 2, kFailed = 3 };

    explicit CDlgDecoderCntTip(QWidget* parent = nullptr);
    ~CDlgDecoderCntTip() override;

    void SetDecoder(CTermDecoder* decoder) { m_pDecoder = decoder; }
    // Runs the dialog: IDOK or IDCANCEL.
    int DoModal();
    int ResultState() const { return m_nResult; }

    void Connect(bool open);
    bool ReadDecoderParams();

    void reject() override;

protected:
    bool OnMessage(CMessageEvent& message) override;

private:
    void OnConnectState(intptr_t state);
    void Finish(int code);

    CTermDecoder* m_pDecoder = nullptr;
    int m_nHandle = -1;
    int m_nResult = kStart;
    QLabel* m_pStatus = nullptr;
};
