/*
 * Builds the setup pages as tabs and runs OK as a fixed sequence over them: check, store, save the
 * files, tell the host, close. The pages sit in one vector in tab order, which decides whose
 * refusal is reported first and who stores last. Checking is finished before the first Store(), so
 * a refusal stops the run before any page stores. Messages and questions from the pages are routed
 * through two callbacks of the sheet.
 */
#include "config/DlgSysSetup.h"

#include "common/Clock.h"
#include "common/CurrentUser.h"
#include "controls/LangWidgets.h"
#include "controls/LangMessageBox.h"
#include "config/DlgSysEmail.h"
#include "config/DlgSysFileServer.h"
#include "config/DlgSysLocalLinkage.h"
#include "config/DlgSysOther.h"
#include "config/DlgSysParam.h"
#include "config/DlgSysRecord.h"
#include "config/DlgSysRedirector.h"
#include "config/DlgSysSoftParam.h"
#include "config/DlgSysUser.h"
#include "config/ISysSetupHost.h"
#include "config/SysSetupPage.h"
#include "controls/DialogControls.h"
#include "controls/LocalMessagebox.h"
#include "model/RecGroup.h"
#include "model/SysParam.h"
#include "model/UserGroup.h"

#include <QPushButton>
#include <QTabWidget>

namespace {
constexpr unsigned kSoftwareTabText = 357;
const QString kSysParamFile = QStringLiteral("sysparam.dat");
} // namespace

CDlgSysSetup::CDlgSysSetup(CSysParam& params, ISysSetupHost* host, QWidget* parent, QString paramsPath)
    : CBkDialog(kDialog, parent), m_params(params), m_host(host), m_paramsPath(std::move(paramsPath))
{
    using DialogControls::Add;
    setWindowTitle(QStringLiteral("系统设置"));
    m_showMessage = [this](const QString& text) { LocalMessageBox(text, windowTitle(), 0, this); };
    m_ask = [this](const QString& text) {
        return LocalMessageBox(text, windowTitle(), MB_YESNO | MB_ICONQUESTION, this) == IDYES;
    };
    resize(740, 520);
    m_tabs = Add<QTabWidget>(this, kTab, QRect(8, 8, 724, 466));
    AddPage(new CDlgSysSoftParam(params), GetLangString(kSoftwareTabText));
    AddPage(new CDlgSysParam(params), QStringLiteral("常规参数"));
    // Without a user list there is no user tab, and the tabs after it move up by one.
    if (g_pUserGroup)
        AddPage(new CDlgSysUser(*g_pUserGroup, g_CurUser), QStringLiteral("用户管理"));
    AddPage(new CDlgSysRecord(), QStringLiteral("录像磁盘"));
    AddPage(new CDlgSysRedirector(params), QStringLiteral("转发服务"));
    AddPage(new CDlgSysFileServer(params), QStringLiteral("文件服务"));
    AddPage(new CDlgSysEmail(params), QStringLiteral("邮件设置"));
    AddPage(new CDlgSysLocalLinkage(params), QStringLiteral("本地联动"));
    AddPage(new CDlgSysOther(params, g_pRecGroup, DefaultClock()), QStringLiteral("其它设置"));
    auto* ok = Add<QPushButton>(this, kOk, QRect(566, 484, 78, 26), QStringLiteral("确定"));
    auto* cancel = Add<QPushButton>(this, kCancel, QRect(654, 484, 78, 26), QStringLiteral("取消"));
    // Buttons in a Qt dialog are auto-default, so Enter in a field could press one of them; both
    // are opted out.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &CDlgSysSetup::accept);
    connect(cancel, &QPushButton::clicked, this, &CDlgSysSetup::reject);
}

void CDlgSysSetup::AddPage(CSysSetupPage* page, const QString& title)
{
    // The lambdas look up the sheet's callbacks at call time, so a replacement set after
    // construction reaches the pages too. The page comes without a parent; addTab() hands it to
    // the tab widget, and m_pages keeps a plain pointer.
    page->m_showMessage = [this](const QString& text) { m_showMessage(text); };
    page->m_ask = [this](const QString& text) { return m_ask(text); };
    m_tabs->addTab(page, title);
    m_pages.push_back(page);
}

void CDlgSysSetup::showEvent(QShowEvent* event)
{
    TranslateDialog(kDialog, this);
    CBkDialog::showEvent(event);
}

bool CDlgSysSetup::CheckPages()
{
    for (CSysSetupPage* page : m_pages) {
        if (const std::optional<FIELD_ERROR> error = page->Check()) {
            // The tab is switched before the message so that the refused value is in view behind
            // it; the focus moves last, after the message.
            m_tabs->setCurrentWidget(page);
            m_showMessage(error->strMessage);
            if (QWidget* control = DialogControls::Find(page, error->nControl))
                control->setFocus();
            return false;
        }
    }
    return true;
}

void CDlgSysSetup::accept()
{
    if (!CheckPages())
        return;
    SETUP_CHANGES changes;
    for (CSysSetupPage* page : m_pages)
        page->Store(m_params, changes);
    // Saving waits for the last Store(), because the pages share one CSysParam. A failed file does
    // not stop the others: the names are gathered and reported together.
    QStringList failed;
    if (!m_params.Save(m_paramsPath))
        failed << kSysParamFile;
    for (CSysSetupPage* page : m_pages)
        failed << page->SaveFiles();
    // The host is told even when a file failed, since the parameters in memory have been stored by
    // then. A further OK runs the whole sequence again.
    if (m_host)
        m_host->ApplySettings(changes);
    if (!failed.isEmpty()) {
        m_showMessage(QStringLiteral("保存失败: %1").arg(failed.join(QStringLiteral(", "))));
        return;
    }
    CBkDialog::accept();
}
