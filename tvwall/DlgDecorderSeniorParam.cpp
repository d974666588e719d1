/*
 * Edits a decoder's network, serial and display settings and uploads firmware to it. m_form sits
 * between the decoder and the controls: Fill loads it from the decoder, Render shows it,
 * ReadControls takes the typed values back and Validate applies it to the decoder. Render
 * overwrites the fields, so ReadControls must come first wherever typed text has to survive. An
 * upload runs as a job polled by a timer; meanwhile the fields are disabled and the upgrade button
 * serves as cancel.
 */
#include "tvwall/DlgDecorderSeniorParam.h"

#include "controls/LangWidgets.h"
#include "controls/LangNumbers.h"
#include "tvwall/DecoderNotice.h"
#include "tvwall/DlgDecordSetParam.h"
#include "tvwall/TermDecoder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

namespace {

enum Text : unsigned {
    kOtherSettingsText = 425, // "其它设置"
    kCancelText = 484,        // "取消"
    kNoFileText = 663,        // "请选址升级文件目录!"
    kMissingText = 664,       // "文件不存在!"
    kEmptyFileText = 665,     // "文件不符合!"
    kUploadFailedText = 666,  // "升级失败!"
    kUploadingText = 667,     // "升级中......"
    kUploadDoneText = 670,    // "解码器升级成功!"
    kUploadResultText = 671,  // "解码器升级失败%d"
    kChineseText = 689,
    kEnglishText = 690,
};
constexpr int kTimedOutResult = -1; // shown for a job given up at its time-out

} // namespace

CDlgDecorderSeniorParam::CDlgDecorderSeniorParam(CTermDecoder& decoder, CDlgDecordSetParam& parent)
    : m_decoder(decoder), m_parent(parent)
{
    BuildControls();
    TranslateDialog(kDialog, this);
    m_pPoll = new QTimer(this);
    m_pPoll->setInterval(kPollMs);
    connect(m_pPoll, &QTimer::timeout, this, &CDlgDecorderSeniorParam::PollUpload);
    // Render touches every control and the upload state, so it comes after BuildControls. The poll
    // timer is only prepared here; UploadFirmware starts it.
    Render();
}

void CDlgDecorderSeniorParam::BuildControls()
{
    using F = DecoderSeniorForm;
    const auto edit = [this](int control) {
        auto* e = new QLineEdit(this);
        LangNumbers::SetControlNumber(e, control);
        return e;
    };
    const auto combo = [this](int control, const QStringList& items) {
        auto* c = new QComboBox(this);
        c->addItems(items);
        LangNumbers::SetControlNumber(c, control);
        return c;
    };
    m_pAddress = edit(F::kAddress);
    m_pMask = edit(F::kSubnetMask);
    m_pGateway = edit(F::kGateway);
    m_pDns = edit(F::kDns);
    m_pMac = edit(F::kMac);
    m_pDdns = edit(F::kDdnsAddress);
    m_pDdnsPort = edit(F::kDdnsPort);
    m_pStopBits = edit(F::kStopBits);
    m_pDataBits = edit(F::kDataBits);
    m_pParity = edit(F::kParity);
    m_pSerialAddress = edit(F::kSerialAddress);
    m_pInterval = edit(F::kInterval);
    m_pFirmware = edit(F::kFirmwarePath);
    // The form stores list positions, not texts: baud entry 2 means 9600. Reordering the items of
    // this list, the languages or the standards would change what a stored entry means.
    m_pBaud = combo(F::kBaudRate, {QStringLiteral("2400"), QStringLiteral("4800"), QStringLiteral("9600")});
    m_pProtocol = combo(F::kProtocol, {QStringLiteral("PELCO-P/D")});
    m_pLanguage = combo(F::kLanguage, {GetLangString(kChineseText), GetLangString(kEnglishText)});
    m_pStandard = combo(F::kVideoStandard, {QStringLiteral("NTSC"), QStringLiteral("PAL")});
    m_pTimedRestart = new QCheckBox(QStringLiteral("定时重启"), this);
    LangNumbers::SetControlNumber(m_pTimedRestart, F::kTimedRestart);
    m_pAllTitles = new QCheckBox(QStringLiteral("全选"), this);
    LangNumbers::SetControlNumber(m_pAllTitles, F::kAllTitles);
    m_pBrowse = new QPushButton(QStringLiteral("浏览"), this);
    m_pUpgrade = new QPushButton(QStringLiteral("升级程序"), this);
    LangNumbers::SetControlNumber(m_pBrowse, F::kFirmwareBrowse);
    LangNumbers::SetControlNumber(m_pUpgrade, F::kFirmwareUpload);

    // Puts the label in the given column and the field in the next one, so pairs at columns 0 and
    // 2 fill a grid four columns wide.
    const auto labelled = [this](QGridLayout* grid, int row, int column, const char* label, QWidget* field) {
        grid->addWidget(new QLabel(QString::fromUtf8(label), this), row, column);
        grid->addWidget(field, row, column + 1);
    };
    auto* network = new QGroupBox(QStringLiteral("网络参数"), this);
    auto* net = new QGridLayout(network);
    labelled(net, 0, 0, "解码器IP地址", m_pAddress);
    labelled(net, 0, 2, "子网掩码", m_pMask);
    labelled(net, 1, 0, "网关", m_pGateway);
    labelled(net, 1, 2, "DNS", m_pDns);
    labelled(net, 2, 0, "物理地址", m_pMac);
    labelled(net, 2, 2, "DDNS地址", m_pDdns);
    labelled(net, 3, 0, "DDNS端口", m_pDdnsPort);
    auto* serial = new QGroupBox(QStringLiteral("串口参数"), this);
    auto* ser = new QGridLayout(serial);
    labelled(ser, 0, 0, "波特率", m_pBaud);
    labelled(ser, 0, 2, "停止位", m_pStopBits);
    labelled(ser, 1, 0, "通信协议", m_pProtocol);
    labelled(ser, 1, 2, "数据位", m_pDataBits);
    labelled(ser, 2, 0, "校验位", m_pParity);
    labelled(ser, 2, 2, "地址", m_pSerialAddress);
    auto* other = new QGroupBox(GetLangString(kOtherSettingsText), this);
    auto* oth = new QGridLayout(other);
    labelled(oth, 0, 0, "语言", m_pLanguage);
    labelled(oth, 0, 2, "视频制式", m_pStandard);
    oth->addWidget(m_pTimedRestart, 1, 0);
    labelled(oth, 1, 2, "重启间隔时间", m_pInterval);
    auto* titles = new QHBoxLayout;
    titles->addWidget(new QLabel(QStringLiteral("通道标题"), this));
    for (int i = 0; i < F::kTitleBoxes; ++i) {
        // Captions count from 1 while indexes and control numbers count from 0: the box captioned
        // 3 is m_titles[2] with number kFirstTitle + 2.
        QCheckBox* box = m_titles[size_t(i)] = new QCheckBox(QString::number(i + 1), this);
        LangNumbers::SetControlNumber(box, F::kFirstTitle + i);
        titles->addWidget(box);
        // A toggle writes its flag straight into the form, which is why ReadControls does not
        // collect the title boxes.
        connect(box, &QCheckBox::toggled, this, [this, i](bool on) { m_form.byTitleFlags[size_t(i)] = on; });
    }
    titles->addWidget(m_pAllTitles);
    oth->addLayout(titles, 2, 0, 1, 4);
    auto* firmware = new QHBoxLayout;
    firmware->addWidget(m_pFirmware, 1);
    firmware->addWidget(m_pBrowse);
    firmware->addWidget(m_pUpgrade);
    oth->addLayout(firmware, 3, 0, 1, 4);

    auto* page = new QVBoxLayout(this);
    page->addWidget(network);
    page->addWidget(serial);
    page->addWidget(other);
    page->addStretch();

    // textEdited fires for the user's typing but not for setText, so neither Render nor the
    // filter's own correction triggers the filter again.
    connect(m_pSerialAddress, &QLineEdit::textEdited, this, &CDlgDecorderSeniorParam::FilterSerialAddress);
    // Only the interval field is updated here. A full Render would put back the form's older texts
    // over what the user has typed.
    connect(m_pTimedRestart, &QCheckBox::toggled, this, [this](bool on) {
        m_form.bTimedRestart = on;
        m_pInterval->setEnabled(m_bEnabled && on);
    });
    connect(m_pAllTitles, &QCheckBox::toggled, this, [this](bool on) {
        // The typed values are saved first because the Render below rewrites all the fields from
        // the form.
        ReadControls();
        m_form.SelectAllTitles(on);
        Render();
    });
    connect(m_pBrowse, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, QString(), QStringLiteral("*.itm"),
                                                          QStringLiteral("升级文件 (*.itm)"));
        // A cancelled file dialog returns an empty path, and the previous one stays. The path is
        // not part of m_form, so Render does not touch its text.
        if (!path.isEmpty())
            m_pFirmware->setText(path);
    });
    connect(m_pUpgrade, &QPushButton::clicked, this, &CDlgDecorderSeniorParam::UploadFirmware);
}

// Replaces the whole form, so edits that were not applied are lost. It also enables the page again
// after a successful upload.
void CDlgDecorderSeniorParam::Fill()
{
    m_form = DecoderSeniorForm::FromDecoder(m_decoder);
    EnableControls(true);
}

void CDlgDecorderSeniorParam::Render()
{
    const std::pair<QLineEdit*, const QString*> texts[] = {
        {m_pAddress, &m_form.strAddress},   {m_pMask, &m_form.strSubnetMask},     {m_pGateway, &m_form.strGateway},
        {m_pDns, &m_form.strDns},           {m_pMac, &m_form.strMac},             {m_pDdns, &m_form.strDdnsAddress},
        {m_pDdnsPort, &m_form.strDdnsPort}, {m_pStopBits, &m_form.strStopBits},   {m_pDataBits, &m_form.strDataBits},
        {m_pParity, &m_form.strParity},     {m_pSerialAddress, &m_form.strSerialAddress},
        {m_pInterval, &m_form.strInterval}};
    for (const auto& [edit, text] : texts)
        edit->setText(*text);
    m_pBaud->setCurrentIndex(m_form.nBaudEntry);
    m_pLanguage->setCurrentIndex(m_form.nLanguageEntry);
    m_pStandard->setCurrentIndex(m_form.nStandardEntry);
    // Signals are blocked so that showing the form does not run the toggled handlers, which write
    // to it. A title box beyond nTitleBoxes is shown unchecked, and its handler would otherwise
    // clear the flag stored for it.
    const QSignalBlocker blockRestart(m_pTimedRestart);
    m_pTimedRestart->setChecked(m_form.bTimedRestart);
    for (int i = 0; i < DecoderSeniorForm::kTitleBoxes; ++i) {
        const QSignalBlocker block(m_titles[size_t(i)]);
        // With nTitleBoxes at 4, the boxes with indexes 0 to 3 show their flags; from index 4 on
        // they are unchecked and, further down, disabled.
        m_titles[size_t(i)]->setChecked(i < m_form.nTitleBoxes && m_form.byTitleFlags[size_t(i)]);
    }
    // The fields need both an enabled page and no running upload, so that settings cannot be
    // edited while firmware is being sent.
    const bool on = m_bEnabled && !m_upload.Running();
    for (QWidget* w : std::initializer_list<QWidget*>{m_pAddress, m_pMask, m_pGateway, m_pDns, m_pDdns, m_pDdnsPort,
                                                      m_pBaud, m_pStopBits, m_pDataBits, m_pParity, m_pSerialAddress,
                                                      m_pLanguage, m_pStandard, m_pTimedRestart, m_pFirmware,
                                                      m_pBrowse, m_pAllTitles})
        w->setEnabled(on);
    // The interval has a meaning only with the timed restart switched on, so it follows that box
    // as well.
    m_pInterval->setEnabled(on && m_form.bTimedRestart);
    for (int i = 0; i < DecoderSeniorForm::kTitleBoxes; ++i)
        m_titles[size_t(i)]->setEnabled(on && i < m_form.nTitleBoxes);
    // The hardware address and the protocol are for display only; ReadControls leaves both out.
    m_pMac->setEnabled(false);
    m_pProtocol->setEnabled(false);
    // The button stays usable during an upload even on a disabled page, since it is then the only
    // way to cancel.
    m_pUpgrade->setEnabled(m_bEnabled || m_upload.Running());
    m_pUpgrade->setText(m_upload.Running() ? GetLangString(kCancelText) : QStringLiteral("升级程序"));
}

// Copies the texts and list positions into the form. The restart and title flags are absent
// because their toggled handlers have already stored them.
void CDlgDecorderSeniorParam::ReadControls()
{
    m_form.strAddress = m_pAddress->text();
    m_form.strSubnetMask = m_pMask->text();
    m_form.strGateway = m_pGateway->text();
    m_form.strDns = m_pDns->text();
    m_form.strDdnsAddress = m_pDdns->text();
    m_form.strDdnsPort = m_pDdnsPort->text();
    m_form.strStopBits = m_pStopBits->text();
    m_form.strDataBits = m_pDataBits->text();
    m_form.strParity = m_pParity->text();
    m_form.strSerialAddress = m_pSerialAddress->text();
    m_form.strInterval = m_pInterval->text();
    m_form.nBaudEntry = m_pBaud->currentIndex();
    m_form.nLanguageEntry = m_pLanguage->currentIndex();
    m_form.nStandardEntry = m_pStandard->currentIndex();
}

void CDlgDecorderSeniorParam::FilterSerialAddress()
{
    // The allowed text depends on the decoder's channel count. The corrected text replaces the
    // typed one after each edit, and the cursor goes to its end with nothing selected.
    m_pSerialAddress->setText(DecoderSeniorForm::FilterSerialAddress(m_pSerialAddress->text(), m_decoder.m_nChannelCount));
    m_pSerialAddress->end(false);
}

// Takes the typed values, applies them to the decoder and shows one notice for each refusal. True
// means that nothing was refused.
bool CDlgDecorderSeniorParam::Validate()
{
    ReadControls();
    const std::vector<QString> refusals = m_form.ApplyTo(m_decoder);
    for (const QString& text : refusals)
        DecoderNotice::ShowText(text);
    if (!refusals.empty())
        Render();
    return refusals.empty();
}

// The Render here also rewrites the texts, so a caller that wants to keep unsaved typing has to
// store it in the form beforehand.
void CDlgDecorderSeniorParam::EnableControls(bool on)
{
    m_bEnabled = on;
    Render();
}

void CDlgDecorderSeniorParam::SetFirmwarePath(const QString& path)
{
    m_pFirmware->setText(path);
}

void CDlgDecorderSeniorParam::UploadFirmware()
{
    // The same button starts and cancels. A cancelled upload is reported with the failure text and
    // leaves the page enabled, so that the user can try again.
    if (m_upload.Running()) {
        m_upload.Cancel();
        EndUpload(GetLangString(kUploadFailedText), true);
        return;
    }
    // Stores the typed settings, because the Render calls at the start and end of an upload would
    // otherwise replace them with older values.
    ReadControls();
    // The file is checked before anything starts, with a separate text for each kind of refusal; a
    // refused file leaves the page, the timer and the parent's status as they were.
    if (const auto refused =
            CDecoderUpload::CheckFile(m_pFirmware->text(), {kNoFileText, kMissingText, kEmptyFileText})) {
        DecoderNotice::Show(*refused);
        return;
    }
    if (!m_upload.Start(m_decoder, m_pFirmware->text())) {
        DecoderNotice::Show(kUploadFailedText);
        return;
    }
    // Polling begins only once the job has started, and Render comes after that because it reads
    // Running() to lock the fields and turn the button into cancel. The parent is told last, when
    // the page already shows the new state.
    m_pPoll->start();
    m_parent.SetStatus(GetLangString(kUploadingText));
    Render();
    m_parent.UploadStateChanged();
}

void CDlgDecorderSeniorParam::PollUpload()
{
    const std::optional<CDecoderUpload::Outcome> outcome = m_upload.Poll();
    // No outcome yet means the job is still going; the timer asks again at the next interval.
    if (!outcome)
        return;
    // Success needs both a finished job and result 0. A result of 5 puts 5 into the failure text,
    // while a time-out shows -1 whatever nResult holds.
    if (!outcome->bTimedOut && outcome->nResult == 0) {
        EndUpload(GetLangString(kUploadDoneText), false);
        return;
    }
    EndUpload(FormatLangString(kUploadResultText, outcome->bTimedOut ? kTimedOutResult : outcome->nResult), true);
}

// The common end of a cancelled, failed or successful upload. The job has to be over before the
// call, since Render reads Running() to restore the button and the fields.
void CDlgDecorderSeniorParam::EndUpload(const QString& status, bool enable)
{
    // Stopping the timer first means that an ended job is not polled again.
    m_pPoll->stop();
    m_parent.SetStatus(status);
    // After a successful upload the page stays disabled until the next fill.
    m_bEnabled = enable;
    Render();
    m_parent.UploadStateChanged();
}
