/*
 * Connects the name and URL edits, the search dialog and the history popup to StreamAddForm, which
 * decides whether a URL is accepted. The edits are copied into the form before Add and back
 * afterwards, since Add may change both. Each change of the URL text runs OnChangeUrl, which
 * clears the found device address; code that sets the URL itself must therefore store the address
 * after setText. Messages, login and search go through replaceable function members.
 */
#include "config/StreamDlg.h"

#include "controls/LangWidgets.h"
#include "controls/LangMessageBox.h"
#include "common/ProgramFolder.h"
#include "config/DeviceManageForm.h"
#include "config/EditHitoryDlg.h"
#include "config/RTSPAuthenDlg.h"
#include "config/SearchRTSPDlg.h"
#include "controls/DialogControls.h"
#include "controls/LocalMessagebox.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CStreamDlg::CStreamDlg(const CDeviceManageForm& owner, StreamAddForm::Probe probe, QWidget* parent)
    : QDialog(parent), m_owner(owner), m_probe(std::move(probe))
{
    using DialogControls::Add;
    setWindowTitle(QStringLiteral("添加串流"));
    m_showMessage = [this](const QString& text) { LocalMessageBox(text, QString(), MB_ICONHAND, this); };
    m_runAuthen = [this] { return CRTSPAuthenDlg::Ask(this); };
    m_runSearch = [this]() -> std::optional<STREAM_RESULT> {
        CSearchRTSPDlg dialog(this);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.Result();
    };
    (new QLabel(QStringLiteral("设备名:"), this))->setGeometry(10, 12, 60, 22);
    m_name = Add<QLineEdit>(this, kName, QRect(70, 10, 300, 24));
    (new QLabel(QStringLiteral("URL:"), this))->setGeometry(10, 44, 60, 22);
    m_url = Add<QLineEdit>(this, kUrl, QRect(70, 42, 300, 24));
    m_search = Add<QPushButton>(this, kSearch, QRect(190, 80, 85, 28), QStringLiteral("检索..."));
    auto* add = Add<QPushButton>(this, kAdd, QRect(285, 80, 85, 28), QStringLiteral("添加"));
    // An auto-default button with the focus would take Enter itself, before keyPressEvent can drop
    // it.
    for (QPushButton* button : {m_search, add})
        button->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, &CStreamDlg::OnAdd);
    connect(m_search, &QPushButton::clicked, this, &CStreamDlg::OnSearch);
    resize(380, 118);
    TranslateDialog(kDialog, this);

    m_url->setText(QStringLiteral("rtsp://"));
    m_name->setText(m_owner.GetUniqueStreamName());
    m_history = new CEditHitoryDlg(
        CProgramFolder::File(QStringLiteral("inphis.ini")), [this](const QString& url) { SetUrlFromHistory(url); },
        this);
    // Connected after the first setText, which could otherwise match a stored URL and open the
    // popup during construction.
    connect(m_url, &QLineEdit::textChanged, this, &CStreamDlg::OnChangeUrl);
}

CStreamDlg::~CStreamDlg()
{
    // The QPointer is null if the history is already gone, and deleting null does nothing.
    delete m_history;
}

void CStreamDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    PlaceHistory();
}

void CStreamDlg::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    PlaceHistory();
}

void CStreamDlg::PlaceHistory()
{
    // The popup is placed in screen coordinates, so it has to be moved again whenever the dialog
    // is shown or moved.
    if (m_history)
        m_history->MoveUnder(QRect(m_url->mapToGlobal(QPoint(0, 0)), m_url->size()));
}

void CStreamDlg::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // Returning without the base class keeps Escape from rejecting the dialog and Enter from
        // pressing a default button.
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void CStreamDlg::OnChangeUrl(const QString& text)
{
    // An edited URL may name another device, so the address from the search no longer holds;
    // Accept then derives one from the URL.
    m_form.result.strAddress.clear();
    if (!m_history)
        return;
    if (!text.isEmpty() && m_history->MatchEntry(text)) {
        PlaceHistory();
        m_history->show();
        // Gives the focus back to the edit so that typing can go on while the popup is open.
        m_url->setFocus();
    } else {
        m_history->hide();
    }
}

void CStreamDlg::SetUrlFromHistory(const QString& url)
{
    // setText runs OnChangeUrl, which finds this URL in the history and shows the popup again;
    // hiding must come after it.
    m_url->setText(url);
    if (m_history)
        m_history->hide();
}

void CStreamDlg::OnSearch()
{
    // Disabled while the search dialog runs its own event loop, so a second search cannot start
    // from this button.
    m_search->setEnabled(false);
    const std::optional<STREAM_RESULT> found = m_runSearch();
    m_search->setEnabled(true);
    if (!found)
        return;
    m_name->setText(found->strName);
    if (!found->strUser.isEmpty()) {
        m_form.result.strUser = found->strUser;
        m_form.result.strPassword = found->strPassword;
    }
    m_url->setText(found->strUrl);
    m_url->setCursorPosition(int(m_url->text().size()));
    // Stored last, because the setText above clears it through OnChangeUrl.
    m_form.result.strAddress = found->strAddress;
}

void CStreamDlg::OnAdd()
{
    if (m_history)
        m_history->hide();
    m_form.strName = m_name->text();
    m_form.strUrl = m_url->text();
    QElapsedTimer clock;
    clock.start();
    const StreamAddForm::Outcome outcome =
        m_form.Add(m_owner, m_probe, m_runAuthen, [&clock] { return clock.elapsed(); });
    m_name->setText(m_form.strName);
    if (m_url->text() != m_form.strUrl) {
        const QString address = m_form.result.strAddress;
        m_url->setText(m_form.strUrl);
        m_form.result.strAddress = address;
    }
    switch (outcome) {
    case StreamAddForm::Outcome::Accepted:
        if (m_history)
            m_history->AddEntry(m_form.result.strUrl);
        accept();
        break;
    case StreamAddForm::Outcome::Refused:
        m_showMessage(GetLangString(StreamAddForm::kUrlInvalidText));
        break;
    case StreamAddForm::Outcome::Cancelled:
        break;
    }
}
