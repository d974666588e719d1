/*
 * Edits a decoder's alarm linkage, a table of alarm kinds by columns for each channel, together
 * with the OSD text and position of each kind. Fill reads the settings into m_form and Render
 * shows them for m_nChannel. Ticks go into the form at once, but OSD texts stay in the edits until
 * ReadOsd fetches them. Code that renders while the user may have typed must therefore call
 * ReadOsd first. Apply checks the form and writes it over the parent's connection.
 */
#include "tvwall/DlgDecoderAlarmSet.h"

#include "controls/LangWidgets.h"
#include "controls/LangNumbers.h"
#include "tvwall/DecoderNotice.h"
#include "tvwall/DlgDecordSetParam.h"
#include "tvwall/TermDecoder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

constexpr unsigned kChannelText = 447; // "通道"
// Row labels of the linkage table and of the OSD rows, in kind order.
const char* const kLinkRows[] = {"探头1", "探头2", "探头3", "探头4", "视频移动", "视频丢失", "视频遮挡"};
const char* const kOsdRows[] = {"探头报警1", "探头报警2", "探头报警3", "探头报警4",
                                "移动侦测报警", "视频丢失报警", "视频遮挡报警"};
// The check boxes of columns 1 to 8 of each kind, and the OSD edits.
constexpr int kBoxIds[DecoderAlarmForm::kKinds][8] = {
    {1310, 1311, 1312, 1313, 1314, 1315, 1049, 1050}, {5201, 5202, 5203, 5204, 5205, 5206, 5207, 5208},
    {1051, 1052, 1053, 1054, 1055, 1056, 1057, 1058}, {1059, 1060, 1061, 1062, 1063, 1064, 1065, 1066},
    {1067, 1068, 1069, 1070, 1071, 1072, 1073, 1074}, {1075, 1076, 1077, 1078, 1079, 1080, 1081, 1082},
    {1083, 1084, 1085, 1086, 1095, 1096, 1097, 1098}};
// One row for each kind, holding the ids of the text, X and Y edits, in the same order as the
// fields of m_osd.
constexpr int kOsdIds[DecoderAlarmForm::kKinds][3] = {{1087, 1094, 1108}, {1088, 1101, 1109}, {1089, 1103, 1110},
                                                       {1090, 1104, 1111}, {1091, 1105, 1112}, {1092, 1106, 1113},
                                                       {1093, 1107, 1114}};

} // namespace

CDlgDecoderAlarmSet::CDlgDecoderAlarmSet(CTermDecoder& decoder, CDlgDecordSetParam& parent)
    : m_decoder(decoder), m_parent(parent)
{
    BuildControls();
    TranslateDialog(kDialog, this);
    Render();
}

// Grid row 0 holds the channel choice and row 1 the column numbers, so kind k sits in row k + 2
// and column c in grid column c + 1. Kind 0, column 0 is thus at row 2, column 1.
void CDlgDecoderAlarmSet::BuildControls()
{
    auto* links = new QGroupBox(QStringLiteral("报警联动"), this);
    auto* grid = new QGridLayout(links);
    m_pChannels = new QComboBox(links);
    m_pEnable = new QCheckBox(QStringLiteral("启动"), links);
    LangNumbers::SetControlNumber(m_pChannels, kChannelList);
    LangNumbers::SetControlNumber(m_pEnable, kEnable);
    grid->addWidget(m_pChannels, 0, 0);
    grid->addWidget(m_pEnable, 0, 1, 1, 2);
    for (int column = 0; column < DecoderAlarmForm::kColumns; ++column)
        grid->addWidget(new QLabel(QString::number(column + 1), links), 1, column + 1, Qt::AlignCenter);
    for (int kind = 0; kind < DecoderAlarmForm::kKinds; ++kind) {
        grid->addWidget(new QLabel(QString::fromUtf8(kLinkRows[kind]), links), kind + 2, 0);
        for (int column = 0; column < DecoderAlarmForm::kColumns; ++column) {
            QCheckBox* box = m_boxes[size_t(kind)][size_t(column)] = new QCheckBox(links);
            // kBoxIds has eight ids for each kind, so kColumns must not grow past 8 without new
            // ids.
            LangNumbers::SetControlNumber(box, kBoxIds[kind][column]);
            grid->addWidget(box, kind + 2, column + 1, Qt::AlignCenter);
            // toggled also fires when code changes a box, which is why Render blocks signals
            // around setChecked. Kind and column are captured by value because the loop variables
            // are gone when the signal comes.
            connect(box, &QCheckBox::toggled, this, [this, kind, column](bool on) { SetLinked(kind, column, on); });
        }
    }
    grid->setRowStretch(DecoderAlarmForm::kKinds + 2, 1);
    auto* osd = new QGroupBox(QStringLiteral("报警OSD叠加"), this);
    auto* osdGrid = new QGridLayout(osd);
    osdGrid->addWidget(new QLabel(QStringLiteral("X"), osd), 0, 2);
    osdGrid->addWidget(new QLabel(QStringLiteral("Y"), osd), 0, 3);
    for (int row = 0; row < DecoderAlarmForm::kKinds; ++row) {
        osdGrid->addWidget(new QLabel(QString::fromUtf8(kOsdRows[row]), osd), row + 1, 0);
        for (int field = 0; field < 3; ++field) {
            QLineEdit* edit = m_osd[size_t(row)][size_t(field)] = new QLineEdit(osd);
            LangNumbers::SetControlNumber(edit, kOsdIds[row][field]);
            if (field > 0)
                edit->setMaximumWidth(60);
            osdGrid->addWidget(edit, row + 1, field + 1);
        }
    }
    m_pSet = new QPushButton(QStringLiteral("设置"), this);
    LangNumbers::SetControlNumber(m_pSet, kSet);
    auto* page = new QHBoxLayout(this);
    page->addWidget(links);
    auto* right = new QVBoxLayout;
    right->addWidget(osd);
    right->addWidget(m_pSet, 0, Qt::AlignRight);
    right->addStretch();
    page->addLayout(right);

    // activated reports only a choice made by the user, not an index set by code.
    connect(m_pChannels, qOverload<int>(&QComboBox::activated), this, &CDlgDecoderAlarmSet::SelectChannel);
    connect(m_pEnable, &QCheckBox::toggled, this, &CDlgDecoderAlarmSet::SetChannelEnabled);
    connect(m_pSet, &QPushButton::clicked, this, &CDlgDecoderAlarmSet::Apply);
}

void CDlgDecoderAlarmSet::Fill()
{
    m_form = DecoderAlarmForm::Read(m_parent.Handle(), m_decoder.m_nChannelCount, m_decoder.m_wAlarmLinkColumns);
    // Back to the first channel, since the newly read form may have fewer channels than the old
    // index needs. Texts typed before this are dropped on purpose of a fresh read: Render replaces
    // them with the form's.
    m_nChannel = 0;
    m_bEnabled = true;
    Render();
}

void CDlgDecoderAlarmSet::EnableControls(bool on)
{
    // Render refills the edits from the form, so unsaved typing has to be fetched before it.
    ReadOsd();
    m_bEnabled = on;
    Render();
}

// Brings every control in line with m_form, m_nChannel and m_bEnabled. It may run on a form
// without channels: the list is then empty with index -1, and the channel controls are unticked
// and disabled.
void CDlgDecoderAlarmSet::Render()
{
    {
        const QSignalBlocker block(m_pChannels);
        m_pChannels->clear();
        for (int c = 0; c < m_form.nChannels; ++c)
            m_pChannels->addItem(GetLangString(kChannelText) + QStringLiteral(" %1").arg(c + 1));
        m_pChannels->setCurrentIndex(m_form.nChannels > 0 ? m_nChannel : -1);
    }
    const bool channel = m_bEnabled && m_form.nChannels > 0;
    m_pChannels->setEnabled(channel);
    {
        const QSignalBlocker block(m_pEnable);
        // The channel count is tested first, so linkage is not indexed when there are no channels.
        m_pEnable->setChecked(m_form.nChannels > 0 && m_form.linkage[size_t(m_nChannel)].base.bEnabled);
        m_pEnable->setEnabled(channel);
    }
    for (int kind = 0; kind < DecoderAlarmForm::kKinds; ++kind) {
        const uint8_t* row = m_form.Row(m_nChannel, kind);
        for (int column = 0; column < DecoderAlarmForm::kColumns; ++column) {
            QCheckBox* box = m_boxes[size_t(kind)][size_t(column)];
            const QSignalBlocker block(box);
            // Kinds the decoder does not have show unticked, and a null row counts as no ticks.
            // With Kinds() at 6, the row for kind 6 is empty and grey; with nColumns at 4, only
            // columns 0 to 3 can be ticked.
            box->setChecked(kind < m_form.Kinds() && row && row[column]);
            box->setEnabled(channel && kind < m_form.Kinds() && column < m_form.nColumns);
        }
    }
    for (int row = 0; row < DecoderAlarmForm::kKinds; ++row) {
        const DecoderAlarmForm::OsdRow& osd = m_form.osd[size_t(row)];
        const QString* values[] = {&osd.strText, &osd.strX, &osd.strY};
        for (int field = 0; field < 3; ++field) {
            m_osd[size_t(row)][size_t(field)]->setText(*values[field]);
            // OSD rows depend on OsdRows() and not on the channel count, so they can be edited
            // even when there are no channels.
            m_osd[size_t(row)][size_t(field)]->setEnabled(m_bEnabled && row < m_form.OsdRows());
        }
    }
    m_pSet->setEnabled(m_bEnabled);
}

void CDlgDecoderAlarmSet::ReadOsd()
{
    // Rows from OsdRows() on are disabled and keep the values the form already has.
    for (int row = 0; row < m_form.OsdRows(); ++row)
        m_form.osd[size_t(row)] = {m_osd[size_t(row)][0]->text(), m_osd[size_t(row)][1]->text(),
                                   m_osd[size_t(row)][2]->text()};
}

// The linkage ticks of the old channel are already in the form, so only the OSD texts need
// fetching. An index outside the range keeps the current channel.
void CDlgDecoderAlarmSet::SelectChannel(int channel)
{
    ReadOsd();
    if (channel >= 0 && channel < m_form.nChannels)
        m_nChannel = channel;
    Render();
}

void CDlgDecoderAlarmSet::SetLinked(int kind, int column, bool on)
{
    // Row may give null, for which the tick is ignored; otherwise the cell holds 1 or 0.
    if (uint8_t* row = m_form.Row(m_nChannel, kind); row && column >= 0 && column < DecoderAlarmForm::kColumns)
        row[column] = on ? 1 : 0;
}

void CDlgDecoderAlarmSet::SetChannelEnabled(bool on)
{
    // With no channels m_nChannel is 0 and 0 < 0 fails, so linkage is not touched.
    if (m_nChannel < m_form.nChannels)
        m_form.linkage[size_t(m_nChannel)].base.bEnabled = on ? 1 : 0;
}

// Fills the edits only; the form gets the values at the next ReadOsd. The row is used as an index
// unchecked, so it must lie between 0 and kKinds - 1.
void CDlgDecoderAlarmSet::SetOsd(int row, const QString& text, const QString& x, const QString& y)
{
    m_osd[size_t(row)][0]->setText(text);
    m_osd[size_t(row)][1]->setText(x);
    m_osd[size_t(row)][2]->setText(y);
}

void CDlgDecoderAlarmSet::Apply()
{
    ReadOsd();
    // The first error found stops the write, so the decoder gets nothing and the typed values stay
    // in place.
    if (const std::optional<FIELD_ERROR> error = m_form.CheckFields()) {
        DecoderNotice::ShowText(error->strMessage);
        return;
    }
    // Whatever number Write returns goes straight to the notice, so the user is told the outcome
    // either way.
    DecoderNotice::Show(m_form.Write(m_parent.Handle()));
}
