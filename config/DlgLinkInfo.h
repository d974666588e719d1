#pragma once

#include "config/LinkInfoText.h"
#include "controls/BkDialog.h"

class QPlainTextEdit;

// "连接信息": the channels' connection messages collected in one read-only
// text (the last CLinkInfoText::kMaxChars characters). The main window
// creates it hidden and keeps it as g_pDlgLinkInfo; OK empties the text and
// hides the window, which stays for further messages. GUI thread.
class CDlgLinkInfo : public CBkDialog {
    Q_OBJECT
public:
    static constexpr int kDialog = 133;
    enum : int { kOk = 1, kText = 1001 };

    explicit CDlgLinkInfo(QWidget* parent = nullptr);
    ~CDlgLinkInfo() override;

    // Callers pass the camera's full name, ":", the message and "\r\n\r\n".
    void AppendInfo(const QString& text);
    QString Text() const { return m_text.Text(); }

public slots:
    void accept() override;

private:
    CLinkInfoText m_text;
    QPlainTextEdit* m_edit = nullptr;
};

// The window of the running main window; null when there is none.
extern CDlgLinkInfo* g_pDlgLinkInfo;
