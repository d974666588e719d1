/*
 * Edits one cache time in a small modal dialog. The member starts with the opener's value and
 * changes only when the typed text parses, so after a cancel it still holds that value.
 */
#include "config/RTSPConfigDlg.h"

#include "config/StreamForm.h"
#include "controls/DialogControls.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CRTSPConfigDlg::CRTSPConfigDlg(int cacheMs, QWidget* parent) : QDialog(parent), m_nCacheMs(cacheMs)
{
    using DialogControls::Add;
    setWindowTitle(QStringLiteral("摄像机设置"));
    (new QLabel(QStringLiteral("网络缓存(ms):"), this))->setGeometry(10, 12, 100, 22);
    m_cache = Add<QLineEdit>(this, kCache, QRect(110, 10, 120, 24));
    auto* confirm = Add<QPushButton>(this, kConfirm, QRect(150, 44, 80, 28), QStringLiteral("确认"));
    confirm->setAutoDefault(false);
    connect(confirm, &QPushButton::clicked, this, &CRTSPConfigDlg::OnConfirm);
    resize(240, 82);
    // A negative value means none was given, so the field stays empty instead of showing -1.
    if (m_nCacheMs >= 0) {
        m_cache->setText(QString::number(m_nCacheMs));
        m_cache->setCursorPosition(int(m_cache->text().size()));
    }
}

void CRTSPConfigDlg::OnConfirm()
{
    const std::optional<int> cacheMs = ParseNetworkCache(m_cache->text());
    // Text that does not parse keeps the dialog open.
    if (!cacheMs)
        return;
    m_nCacheMs = *cacheMs;
    accept();
}
