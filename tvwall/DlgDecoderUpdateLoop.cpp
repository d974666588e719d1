/*
 * Lets the user pick a loop file and a mode, hands both to m_upload and then asks it for the
 * outcome on a timer. The dialog is either idle, with its inputs enabled and the timer stopped, or
 * uploading, with the inputs disabled and the timer running. StartUpload enters the second state,
 * and PollUpload or reject leaves it.
 */
#include "tvwall/DlgDecoderUpdateLoop.h"

#include "controls/LangWidgets.h"
#include "controls/LangNumbers.h"
#include "tvwall/DecoderNotice.h"
#include "tvwall/TermDecChan.h"
#include "tvwall/TermDecoder.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

enum Text : unsigned {
    kUploadFailedText = 666, // "升级失败!"
    kRunningText = 678,      // "轮巡升级中....."
    kFileKindText = 719,     // "升级文件"
    kNoFileText = 735,       // "请选择升级的文件!"
    kUnreadableText = 736,   // "不能打开文件!"
    kBadFileText = 737,      // "文件格式不正确!"
};

} // namespace

CDlgDecoderUpdateLoop::CDlgDecoderUpdateLoop(CTermDecChan& channel, QWidget* parent)
    : QDialog(parent), m_channel(channel)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowTitle(QStringLiteral("轮巡升级"));
    m_pAppend = new QRadioButton(QStringLiteral("追加"), this);
    m_pOverwrite = new QRadioButton(QStringLiteral("覆盖"), this);
    m_pPath = new QLineEdit(this);
    m_pBrowse = new QPushButton(QStringLiteral("浏览"), this);
    m_pOk = new QPushButton(QStringLiteral("确定"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    LangNumbers::SetControlNumber(m_pAppend, kAppend);
    LangNumbers::SetControlNumber(m_pOverwrite, kOverwrite);
    LangNumbers::SetControlNumber(m_pPath, kPath);
    LangNumbers::SetControlNumber(m_pBrowse, kBrowse);
    LangNumbers::SetControlNumber(m_pOk, 1);
    LangNumbers::SetControlNumber(cancel, 2);
    m_pAppend->setChecked(true);
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_pAppend, 0, 0);
    grid->addWidget(m_pOverwrite, 0, 1);
    grid->addWidget(m_pPath, 1, 0, 1, 2);
    grid->addWidget(m_pBrowse, 1, 2);
    grid->addWidget(m_pOk, 2, 1);
    grid->addWidget(cancel, 2, 2);
    TranslateDialog(kDialog, this);
    // Kept only after TranslateDialog, so that PollUpload puts back the translated title once the
    // running text is no longer needed.
    m_strCaption = windowTitle();

    m_pPoll = new QTimer(this);
    m_pPoll->setInterval(kPollMs);
    connect(m_pPoll, &QTimer::timeout, this, &CDlgDecoderUpdateLoop::PollUpload);
    connect(m_pOk, &QPushButton::clicked, this, &CDlgDecoderUpdateLoop::StartUpload);
    connect(cancel, &QPushButton::clicked, this, &CDlgDecoderUpdateLoop::reject);
    connect(m_pBrowse, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, QString(), QStringLiteral("*.ini"),
                                                          GetLangString(kFileKindText) + QStringLiteral(" (*.ini)"));
        if (!path.isEmpty())
            m_pPath->setText(path);
    });
}

void CDlgDecoderUpdateLoop::SetPath(const QString& path)
{
    m_pPath->setText(path);
}

// The two radio buttons share a parent and are therefore exclusive: checking one unchecks the
// other.
void CDlgDecoderUpdateLoop::SetAppend(bool append)
{
    (append ? m_pAppend : m_pOverwrite)->setChecked(true);
}

void CDlgDecoderUpdateLoop::StartUpload()
{
    if (m_upload.Running() || !m_channel.m_pOwner)
        return;
    // The three text numbers are the messages CheckFile can choose from; a returned number means
    // refusal, and nothing has been started or disabled yet.
    if (const auto refused = CDecoderUpload::CheckFile(m_pPath->text(), {kNoFileText, kUnreadableText, kBadFileText})) {
        DecoderNotice::Show(*refused);
        return;
    }
    const int mode = m_pAppend->isChecked() ? 1 : 0;
    if (!m_upload.Start(*m_channel.m_pOwner, m_pPath->text(), mode)) {
        DecoderNotice::Show(kUploadFailedText);
        return;
    }
    setWindowTitle(GetLangString(kRunningText));
    EnableControls(false);
    m_pPoll->start();
}

// An empty result means the upload is still under way, so the timer simply goes on to the next
// tick.
void CDlgDecoderUpdateLoop::PollUpload()
{
    const std::optional<CDecoderUpload::Outcome> outcome = m_upload.Poll();
    if (!outcome)
        return;
    // Stopped before the result is shown: if the notice runs an event loop of its own, further
    // ticks would otherwise poll an upload that has already ended.
    m_pPoll->stop();
    DecoderNotice::ShowText(CDecoderUpload::LoopFileResultText(*outcome));
    setWindowTitle(m_strCaption);
    EnableControls(true);
}

// The cancel button is left out of the list on purpose, as it is the way to end a running upload.
void CDlgDecoderUpdateLoop::EnableControls(bool on)
{
    for (QWidget* control : std::initializer_list<QWidget*>{m_pAppend, m_pOverwrite, m_pPath, m_pBrowse, m_pOk})
        control->setEnabled(on);
}

// Reached by the cancel button, Esc and the window's close box alike, so each of them stops the
// polling and cancels the upload before the dialog goes.
void CDlgDecoderUpdateLoop::reject()
{
    m_pPoll->stop();
    m_upload.Cancel();
    QDialog::reject();
}
