/*
 * Keeps two settings pages on the same spot and shows the one whose row is current in the list.
 * The list drives the switch: SelectPage moves the current row if needed, and the row change calls
 * it again to show the page.
 */
#include "config/DlgSmspdu.h"

#include "controls/LangWidgets.h"
#include "config/DlgSmspduA.h"
#include "config/DlgSmspduB.h"
#include "controls/DialogControls.h"
#include "controls/LocalMessagebox.h"

#include <QGroupBox>
#include <QListWidget>

CDlgSmspdu::CDlgSmspdu(std::function<void()> applyModem, QWidget* parent) : QDialog(parent)
{
    using DialogControls::Add;
    setWindowTitle(QStringLiteral("手机短信设置"));
    m_pages = Add<QListWidget>(this, kPageList, QRect(8, 8, 110, 380));
    m_frame = Add<QGroupBox>(this, kPageFrame, QRect(126, 4, 566, 392));
    m_pageA = new CDlgSmspduA(std::move(applyModem), this);
    m_pageB = new CDlgSmspduB(this);
    for (QWidget* page : {static_cast<QWidget*>(m_pageA), static_cast<QWidget*>(m_pageB)}) {
        page->hide();
        // The frame is 566 by 392, so each page gets 562 by 376 inside its border and title.
        page->setGeometry(m_frame->geometry().adjusted(2, 14, -2, -2));
    }
    SetShowMessage([this](const QString& text) { LocalMessageBox(text, windowTitle(), 0, this); });
    resize(700, 400);
    TranslateDialog(kDialog, this);
    m_pages->addItem(GetLangString(kBasicPageText));
    m_pages->addItem(GetLangString(kAlarmPageText));
    connect(m_pages, &QListWidget::currentRowChanged, this, &CDlgSmspdu::SelectPage);
    // Has to follow the connect: the change from no row to row 0 is what shows the first page.
    m_pages->setCurrentRow(0);
}

CDlgSmspdu::~CDlgSmspdu() = default;

void CDlgSmspdu::SelectPage(int row)
{
    // Nothing more to do here, because setCurrentRow emits currentRowChanged, which enters again
    // with the row already current.
    if (m_pages->currentRow() != row)
        return m_pages->setCurrentRow(row);
    m_pageA->setVisible(row == 0);
    m_pageB->setVisible(row == 1);
    if (row == 1 && m_pageB->CurrentCamera())
        m_pageB->ShowCamera(m_pageB->CurrentCamera());
}

void CDlgSmspdu::SetShowMessage(const std::function<void(const QString&)>& show)
{
    m_pageA->m_showMessage = show;
    m_pageB->m_showMessage = show;
}
