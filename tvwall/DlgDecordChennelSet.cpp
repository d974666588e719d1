/*
 * Edits a decoder's channel and output layout through m_form, a working copy taken from the
 * decoder by Fill and written back by Validate. User commands change the form first and then
 * redraw the controls from it, so the widgets hold no state of their own apart from the resolution
 * picked but not yet applied. The display settings take another path: GetDisplays and ApplyDisplay
 * talk to the device at once over the parent's handle and keep the form and the decoder object in
 * step.
 */
#include "tvwall/DlgDecordChennelSet.h"

#include "controls/LangWidgets.h"
#include "controls/LangNumbers.h"
#include "platform/marrowel/Marrowel.h"
#include "tvwall/DecoderNotice.h"
#include "tvwall/DecoderParamTransfer.h"
#include "tvwall/DlgDecordSetParam.h"
#include "tvwall/TermDecVOut.h"
#include "tvwall/TermDecoder.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

enum Text : unsigned {
    kNotUsedText = 638,   // "不使用"
    kDecoderChannelText = 688, // "解码器通道%d"
    kSettingText = 632,   // "设置参数中..."
    kReadingText = 633,   // "获取参数中..."
    kChangedText = 634,   // "参数修改成功"
    kChangeFailedText = 635,
    kReadDoneText = 636,  // "获取参数成功"
    kReadFailedText = 637,
};
// The position in this table is the split entry that ChooseSplit gives to the form and that Render
// selects, so the order has to agree with the form's.
constexpr unsigned kSplitTexts[] = {833, 834, 835, 836, 837, 253}; // "1画面显示" ... "16画面显示"

// Sets an entry from code with signals blocked, so that a redraw is not taken for a change.
void Select(QComboBox* combo, int index)
{
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(index);
}

} // namespace

CDlgDecordChennelSet::CDlgDecordChennelSet(CTermDecoder& decoder, CDlgDecordSetParam& parent)
    : m_decoder(decoder), m_parent(parent)
{
    BuildControls();
    TranslateDialog(kDialog, this);
    // Draws the still empty form, so the page is in a consistent state before the first Fill.
    Render();
}

void CDlgDecordChennelSet::BuildControls()
{
    auto* grid = new QGridLayout(this);
    m_pName = new QLineEdit(this);
    m_pName->setReadOnly(true);
    LangNumbers::SetControlNumber(m_pName, kName);
    grid->addWidget(new QLabel(QStringLiteral("解码器名称"), this), 0, 0);
    grid->addWidget(m_pName, 0, 1);

    auto* channels = new QGroupBox(QStringLiteral("通道解码能力"), this);
    auto* channelGrid = new QGridLayout(channels);
    for (int k = 0; k < DecoderChannelForm::kListedChannels; ++k) {
        QComboBox* combo = m_channels[size_t(k)] = new QComboBox(channels);
        combo->addItems({GetLangString(kNotUsedText), QStringLiteral("D1"), QStringLiteral("720P"),
                         QStringLiteral("1080P")});
        LangNumbers::SetControlNumber(combo, kFirstChannelList + k);
        // Two channels share a row, each taking a label column and a list column: k = 3 gives row
        // 1, label in column 2 and list in column 3.
        channelGrid->addWidget(new QLabel(FormatLangString(kDecoderChannelText, k + 1), channels), k / 2,
                               (k % 2) * 2);
        channelGrid->addWidget(combo, k / 2, (k % 2) * 2 + 1);
        connect(combo, qOverload<int>(&QComboBox::activated), this, [this, k](int entry) { ChooseResolution(k, entry); });
    }
    grid->addWidget(channels, 1, 0, 1, 2);

    auto* outputs = new QGroupBox(QStringLiteral("视频输出"), this);
    auto* outputGrid = new QGridLayout(outputs);
    m_pOutputs = new QComboBox(outputs);
    m_pSplits = new QComboBox(outputs);
    for (unsigned text : kSplitTexts)
        m_pSplits->addItem(GetLangString(text));
    LangNumbers::SetControlNumber(m_pOutputs, kOutputList);
    LangNumbers::SetControlNumber(m_pSplits, kSplitList);
    outputGrid->addWidget(new QLabel(QStringLiteral("输出"), outputs), 0, 0);
    outputGrid->addWidget(m_pOutputs, 0, 1);
    outputGrid->addWidget(new QLabel(QStringLiteral("分割"), outputs), 0, 2);
    outputGrid->addWidget(m_pSplits, 0, 3);
    connect(m_pOutputs, qOverload<int>(&QComboBox::activated), this, &CDlgDecordChennelSet::SelectOutput);
    connect(m_pSplits, qOverload<int>(&QComboBox::activated), this, &CDlgDecordChennelSet::ChooseSplit);

    m_pPaneArea = new QFrame(outputs);
    m_pPaneArea->setFrameShape(QFrame::Box);
    m_pPaneArea->setMinimumSize(440, 220);
    LangNumbers::SetControlNumber(m_pPaneArea, kPaneArea);
    for (int j = 0; j < DecoderChannelForm::kPanes; ++j) {
        // The cells are children of the pane area but belong to no layout; RenderCells places and
        // shows them by hand.
        QComboBox* cell = m_cells[size_t(j)] = new QComboBox(m_pPaneArea);
        // All cells carry the same control number, so the number cannot tell them apart; the index
        // captured by the handler below does.
        LangNumbers::SetControlNumber(cell, kCellList);
        cell->hide();
        connect(cell, qOverload<int>(&QComboBox::activated), this, [this, j](int entry) { ChoosePane(j, entry); });
    }
    outputGrid->addWidget(m_pPaneArea, 1, 0, 1, 4);

    m_pInterfaces = new QComboBox(outputs);
    m_pResolutions = new QComboBox(outputs);
    m_pGet = new QPushButton(QStringLiteral("获取"), outputs);
    m_pApply = new QPushButton(QStringLiteral("应用"), outputs);
    LangNumbers::SetControlNumber(m_pInterfaces, kInterfaceList);
    LangNumbers::SetControlNumber(m_pResolutions, kResolutionList);
    LangNumbers::SetControlNumber(m_pGet, kGet);
    LangNumbers::SetControlNumber(m_pApply, kApply);
    outputGrid->addWidget(new QLabel(QStringLiteral("显示接口"), outputs), 2, 0);
    outputGrid->addWidget(m_pInterfaces, 2, 1);
    outputGrid->addWidget(new QLabel(QStringLiteral("分辨率"), outputs), 2, 2);
    outputGrid->addWidget(m_pResolutions, 2, 3);
    auto* displayButtons = new QHBoxLayout;
    displayButtons->addStretch();
    displayButtons->addWidget(m_pGet);
    displayButtons->addWidget(m_pApply);
    outputGrid->addLayout(displayButtons, 3, 0, 1, 4);
    connect(m_pInterfaces, qOverload<int>(&QComboBox::activated), this, &CDlgDecordChennelSet::SelectInterface);
    connect(m_pGet, &QPushButton::clicked, this, &CDlgDecordChennelSet::GetDisplays);
    connect(m_pApply, &QPushButton::clicked, this, &CDlgDecordChennelSet::ApplyDisplay);
    grid->addWidget(outputs, 2, 0, 1, 2);
}

// Replaces the whole form, so edits not yet written back by Validate are lost. The interface shown
// is chosen anew because the old one may not exist in the new data.
void CDlgDecordChennelSet::Fill()
{
    m_form = DecoderChannelForm::FromDecoder(m_decoder);
    m_nInterface = m_form.ActiveInterface();
    m_bEnabled = true;
    Render();
}

bool CDlgDecordChennelSet::Validate()
{
    m_form.ApplyTo(m_decoder);
    return true;
}

void CDlgDecordChennelSet::EnableControls(bool on)
{
    m_bEnabled = on;
    Render();
}

// Redraws even when the choice was refused: the list already shows the user's pick by then, and
// only the redraw takes it back to the value the form kept.
void CDlgDecordChennelSet::Notice(const std::optional<unsigned>& text)
{
    if (text)
        DecoderNotice::Show(*text);
    Render();
}

void CDlgDecordChennelSet::ChooseResolution(int channel, int entry)
{
    Notice(m_form.ChooseResolution(channel, entry));
}

void CDlgDecordChennelSet::ChooseSplit(int entry)
{
    Notice(m_form.ChooseSplit(entry));
}

void CDlgDecordChennelSet::SelectOutput(int output)
{
    m_form.SelectOutput(output);
    // The interface belongs to the selected output, so it has to be determined again before the
    // display lists are drawn.
    m_nInterface = m_form.ActiveInterface();
    Render();
}

void CDlgDecordChennelSet::ChoosePane(int pane, int entry)
{
    // Entry 0 is "not used" and becomes channel -1; entry 3 becomes channel 2. RenderCells adds
    // the 1 back when it selects the entry.
    m_form.AssignPane(pane, entry - 1);
    Render();
}

void CDlgDecordChennelSet::Render()
{
    // A generated layout can be looked at but not edited: outputs, splits and panes are locked,
    // while the channel lists and the display controls depend on other conditions.
    const bool editable = m_bEnabled && !m_form.bLayoutGenerated;
    m_pName->setText(m_form.strName);
    {
        // The list is rebuilt at every redraw. The blocker keeps clearing and refilling from being
        // reported as selections, and its scope ends with the rebuild.
        const QSignalBlocker block(m_pOutputs);
        m_pOutputs->clear();
        for (const auto& output : m_decoder.m_listOutputs)
            m_pOutputs->addItem(output->m_strName);
        m_pOutputs->setCurrentIndex(m_form.nOutput);
    }
    const bool outputs = editable && m_form.nOutputCount > 0;
    m_pOutputs->setEnabled(outputs);
    m_pSplits->setEnabled(outputs);
    Select(m_pSplits, m_form.nSplitEntry);
    for (int k = 0; k < DecoderChannelForm::kListedChannels; ++k) {
        Select(m_channels[size_t(k)], m_form.channelEntry[size_t(k)]);
        m_channels[size_t(k)]->setEnabled(m_bEnabled && m_form.channelEnabled[size_t(k)]);
    }
    m_pGet->setEnabled(m_bEnabled);
    RenderCells();
    RenderDisplay();
}

void CDlgDecordChennelSet::RenderCells()
{
    // A generated layout offers all channels, since its cells only display an assignment; an
    // editable one offers just the usable channels.
    const int channels = m_form.bLayoutGenerated ? m_form.nChannelCount : m_form.nUsableChannels;
    // The area is reduced by one pixel on each side to keep the cells off the frame line.
    const std::array<QRect, DecoderChannelForm::kPanes> rects =
        DecoderChannelForm::CellRects(m_form.Split(), m_pPaneArea->rect().adjusted(1, 1, -1, -1));
    for (int j = 0; j < DecoderChannelForm::kPanes; ++j) {
        QComboBox* cell = m_cells[size_t(j)];
        const QSignalBlocker block(cell);
        cell->clear();
        cell->addItem(GetLangString(kNotUsedText));
        for (int c = 0; c < channels; ++c)
            cell->addItem(FormatLangString(kDecoderChannelText, c + 1));
        cell->setCurrentIndex(m_form.PaneChannel(j) + 1);
        cell->setEnabled(m_bEnabled && !m_form.bLayoutGenerated);
        const QRect& area = rects[size_t(j)];
        // Panes beyond the current split are expected to come back as empty rectangles and are
        // hidden, as are all cells while no output is selected.
        cell->setVisible(m_form.nOutput >= 0 && !area.isEmpty());
        // The list leaves 4 pixels of the pane's width free and grows to 120 at most: a pane 110
        // wide gives 106, one 220 wide gives 120. It is then centred in the pane.
        const QSize size(qMin(area.width() - 4, 120), cell->sizeHint().height());
        cell->setGeometry(QRect(area.center() - QPoint(size.width() / 2, size.height() / 2), size));
    }
}

// Each entry carries its interface slot or resolution code as item data, because the lists hold
// only what is available and a list position is therefore not the code. A value that is not in the
// list makes findData return -1, which leaves the list without a selection.
void CDlgDecordChennelSet::RenderDisplay()
{
    const QSignalBlocker blockInterfaces(m_pInterfaces);
    const QSignalBlocker blockResolutions(m_pResolutions);
    m_pInterfaces->clear();
    for (int present : m_form.Interfaces())
        m_pInterfaces->addItem(DecoderChannelForm::InterfaceName(present), present);
    m_pInterfaces->setCurrentIndex(m_pInterfaces->findData(m_nInterface));
    m_pResolutions->clear();
    for (int code : m_form.Resolutions(m_nInterface))
        m_pResolutions->addItem(DecoderChannelForm::DisplayResolutionName(code), code);
    m_pResolutions->setCurrentIndex(m_pResolutions->findData(m_form.CurrentResolution(m_nInterface)));
    const bool any = m_pInterfaces->count() > 0;
    m_pInterfaces->setEnabled(m_bEnabled && any);
    // Without a selected interface there is nothing the resolution could belong to.
    m_pResolutions->setEnabled(m_bEnabled && m_pInterfaces->currentIndex() >= 0);
    m_pApply->setEnabled(m_bEnabled && any);
}

// Only changes what is shown: the resolutions of the other interface are listed, and nothing
// reaches the form or the device until ApplyDisplay.
void CDlgDecordChennelSet::SelectInterface(int index)
{
    m_nInterface = m_pInterfaces->itemData(index).toInt();
    RenderDisplay();
}

void CDlgDecordChennelSet::GetDisplays()
{
    if (m_form.nOutput < 0)
        return;
    m_parent.SetStatus(GetLangString(kReadingText));
    const bool ok = DecoderParamTransfer::ReadDisplays(m_parent.Handle(), m_decoder);
    // Only the display part is copied, so pending edits to channels, splits and panes survive. The
    // copy is made after a failed read too, which keeps the form equal to the decoder object in
    // either case.
    m_form.display = m_decoder.m_display;
    m_nInterface = m_form.ActiveInterface();
    RenderDisplay();
    m_parent.SetStatus(GetLangString(ok ? kReadDoneText : kReadFailedText));
}

void CDlgDecordChennelSet::ApplyDisplay()
{
    // All three indices must be valid, since nOutput indexes the display arrays below and an
    // unselected list has no usable item data.
    if (m_form.nOutput < 0 || m_pInterfaces->currentIndex() < 0 || m_pResolutions->currentIndex() < 0)
        return;
    const DECODER_DISPLAY_PARAM record =
        m_form.DisplayWith(m_pInterfaces->currentData().toInt(), m_pResolutions->currentData().toInt());
    m_parent.SetStatus(GetLangString(kSettingText));
    // The device is written first. On failure the method returns before either local copy changes,
    // so both still describe the last known settings.
    if (!MarrowelSetDisplayParam(m_parent.Handle(), m_form.nOutput, &record)) {
        m_parent.SetStatus(GetLangString(kChangeFailedText));
        return;
    }
    // Both copies take the record, otherwise the next Fill would bring the old display settings
    // back from the decoder object.
    m_form.display[size_t(m_form.nOutput)] = record;
    m_decoder.m_display[size_t(m_form.nOutput)] = record;
    m_parent.SetStatus(GetLangString(kChangedText));
    RenderDisplay();
}

// The pane cells are outside any layout, so a new size means that they have to be placed again
// here.
void CDlgDecordChennelSet::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    RenderCells();
}
