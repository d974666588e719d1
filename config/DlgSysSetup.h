#pragma once

#include "controls/BkDialog.h"

#include <QStringList>
#include <functional>
#include <vector>

class CSysParam;
class CSysSetupPage;
class ISysSetupHost;
class QTabWidget;

// The system setup sheet ("系统设置"): one tab per page. OK asks every page
// to check its values; the first refusal shows its message on its page and
// keeps the sheet open. Then every page stores into the system parameters,
// sysparam.dat and the pages' own files are saved, and the host takes the
// changes up. A file that cannot be written is reported and the sheet stays
// open. Cancel stores nothing.
class CDlgSysSetup : public CBkDialog {
    Q_OBJECT
public:
    static constexpr int kDialog = 148;
    enum : int { kTab = 1017, kOk = 1, kCancel = 2 };

    // params is saved to paramsPath (empty: sysparam.dat of the program folder).
    CDlgSysSetup(CSysParam& params, ISysSetupHost* host, QWidget* parent = nullptr,
                 QString paramsPath = QString());

    QTabWidget* Tabs() const { return m_tabs; }
    // Shows a refusal or a failed save; a message box unless replaced (tests).
    std::function<void(const QString&)> m_showMessage;
    // Asks a yes/no question (a page's delete); a message box unless replaced.
    std::function<bool(const QString&)> m_ask;

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void AddPage(CSysSetupPage* page, const QString& title);
    bool CheckPages();

    CSysParam& m_params;
    ISysSetupHost* m_host;
    QString m_paramsPath;
    QTabWidget* m_tabs = nullptr;
    std::vector<CSysSetupPage*> m_pages;
};
