#pragma once

#include <QDialog>

class QLineEdit;

// "摄像机设置": the network cache of a stream camera in milliseconds. The
// opener sets the value (-1: not given) and reads it back on OK; a value
// below 0 is not taken.
class CRTSPConfigDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialog = 318;
    enum : int { kCache = 1087, kConfirm = 1607 };

    CRTSPConfigDlg(int cacheMs, QWidget* parent = nullptr);

    int CacheMs() const { return m_nCacheMs; }
    void OnConfirm();

private:
    QLineEdit* m_cache = nullptr;
    int m_nCacheMs;
};
