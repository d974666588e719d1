/*
 * Builds the live wall panel and passes commands one way and status the other. Toolbar clicks and
 * the canvas's menu commands both end in OnCommand, which turns an id into a call on the canvas.
 * In return the canvas calls UpdateStatus through m_refreshPanel, and the selected window's output
 * decides the label text and which buttons are enabled. Alarm-link messages go straight to the
 * canvas. ArrangeControls places the controls once from the current size, so the panel needs its
 * final size before the first call.
 */
#include "tvwall/DlgDecorderBk.h"

#include "controls/LangWidgets.h"
#include "controls/LangNumbers.h"
#include "controls/ColorStatic.h"
#include "tvwall/DeCoderGroup.h"
#include "tvwall/DlgDecordWnd.h"
#include "tvwall/DlgDecoderVKey.h"
#include "tvwall/DlgTVwall.h"
#include "tvwall/WallBitmapButton.h"
#include "tvwall/WallPanelStatus.h"
#include "video/ChannelMessages.h"
#include "video/TvWallAlarmLinkMsg.h"

#include <QPainter>

namespace {

const QColor kBackground(233, 233, 233);
const QColor kLabelColor(122, 167, 211);
constexpr unsigned kCurrentDecoderText = 687; // "当前解码器:"
constexpr int kAlarmLinkCommand = 32921;

struct TOOL_BUTTON {
    int id;
    const char* bitmap;
    unsigned tooltip;
    int x;
};
// Row i describes m_buttons[i], so the row count and the array size have to stay equal. The x
// positions step by 40 and the buttons are 28 wide, which leaves gaps of 12.
constexpr TOOL_BUTTON kToolButtons[] = {
    {CDlgDecorderBk::kPlay, "tvwall_paly", 899, 36},        {CDlgDecorderBk::kStop, "tvwall_stop", 896, 76},
    {CDlgDecorderBk::kLoop, "tvwall_loop", 742, 116},       {CDlgDecorderBk::kLoopStop, "tvwall_loopstop", 712, 156},
    {CDlgDecorderBk::kLoopSet, "tvwall_loopset", 744, 196}, {CDlgDecorderBk::kSound, "tvwall_sound", 259, 236},
    {CDlgDecorderBk::kTalk, "tvwall_talk", 260, 276}};

// The context-menu command that does what the toolbar button does.
int CommandOf(int command)
{
    // 32908 and 32909 share kTalk because the canvas call behind it is a toggle. Other ids,
    // including the button ids themselves, come back unchanged, so OnCommand can pass either kind
    // through here.
    switch (command) {
    case 32902: return CDlgDecorderBk::kPlay;
    case 32903: return CDlgDecorderBk::kStop;
    case 32904: return CDlgDecorderBk::kLoop;
    case 32905: return CDlgDecorderBk::kLoopStop;
    case 32906: return CDlgDecorderBk::kLoopSet;
    case 32907: return CDlgDecorderBk::kSound;
    case 32908:
    case 32909: return CDlgDecorderBk::kTalk;
    default: return command;
    }
}

} // namespace

CDlgDecorderBk::CDlgDecorderBk(QWidget* parent) : CMessageReceiver<QWidget>(parent)
{
    LangNumbers::SetDialogNumber(this, kDialog);
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        const TOOL_BUTTON& entry = kToolButtons[i];
        auto* button = new CWallBitmapButton(this);
        LangNumbers::SetControlNumber(button, entry.id);
        button->LoadBitmaps(QStringLiteral("%1_in.bmp").arg(QLatin1String(entry.bitmap)),
                            QStringLiteral("%1_out.bmp").arg(QLatin1String(entry.bitmap)), 26, 24);
        connect(button, &QAbstractButton::clicked, this, [this, id = entry.id] { OnCommand(id); });
        m_buttons[i] = button;
    }
    SetTooltips();
    m_pLabel = new CColorStatic(this);
    LangNumbers::SetControlNumber(m_pLabel, kLabelControl);
    m_pLabel->SetBkColor(kLabelColor);
    TranslateDialog(kDialog, this);
    // The canvas has to exist before the keypad, whose constructor takes a reference to it.
    m_pCanvas = new CDlgTVwall(CDlgTVwall::kRun, this);
    m_pCanvas->m_refreshPanel = [this] { UpdateStatus(); };
    m_pCanvas->m_onCommand = [this](int command) { OnCommand(command); };
    m_pCanvas->show();
    m_pKeypad = new CDlgDecoderVKey(*m_pCanvas, this);
    m_pKeypad->hide();
    ResetDecoderLabel();
}

// Deleting the keypad here, before the QWidget base destructor destroys the child widgets, means
// it goes before the canvas it refers to.
CDlgDecorderBk::~CDlgDecorderBk()
{
    // The keypad is a window of its own; it goes with the panel.
    delete m_pKeypad;
}

// Finds the button by its id in the table. An unknown id yields the first button, kPlay, so the
// reference is valid for any argument.
CWallBitmapButton& CDlgDecorderBk::ToolButton(int id) const
{
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        if (kToolButtons[i].id == id)
            return *m_buttons[i];
    }
    return *m_buttons[0];
}

QString CDlgDecorderBk::LabelText() const
{
    return m_pLabel->text();
}

void CDlgDecorderBk::SetTooltips()
{
    for (size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setToolTip(GetLangString(kToolButtons[i].tooltip));
}

void CDlgDecorderBk::ArrangeControls()
{
    // After the first call only the tooltips are read again; positions stay as they were even if
    // the panel has been resized.
    if (m_bArranged) {
        SetTooltips();
        return;
    }
    m_bArranged = 1;
    const int w = width();
    const int h = height();
    // For a panel of 1000 x 700 the canvas gets 1000 x 670 below the 30-pixel toolbar strip. The
    // label then runs from x 325 to 995, clear of the last button, which ends at 304.
    m_pCanvas->setGeometry(0, 30, w, h - 30);
    for (size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setGeometry(kToolButtons[i].x, 2, 28, 26);
    m_pLabel->setGeometry(325, 3, w - 330, 23);
    // The keypad is placed in screen coordinates, with its outer frame, title bar included, ending
    // at the panel's bottom-right corner.
    const QPoint corner = mapToGlobal(QPoint(w, h));
    m_pKeypad->move(corner - QPoint(m_pKeypad->frameGeometry().width(), m_pKeypad->frameGeometry().height()));
    // Play and stop stay disabled until UpdateStatus finds a selected window that has an output.
    ToolButton(kPlay).setEnabled(false);
    ToolButton(kStop).setEnabled(false);
}

void CDlgDecorderBk::ApplyScrollSettings()
{
    // Without a decoder group the canvas keeps the scroll settings it has.
    if (g_pDecoderGroup)
        m_pCanvas->SetScrollSettings(g_pDecoderGroup->m_nWallExtent, g_pDecoderGroup->m_nHScroll,
                                     g_pDecoderGroup->m_nVScroll);
}

void CDlgDecorderBk::ResetDecoderLabel()
{
    m_pLabel->setText(GetLangString(kCurrentDecoderText));
}

void CDlgDecorderBk::UpdateStatus()
{
    CDlgDecordWnd* window = m_pCanvas->GetSelectedWindow();
    // With no selected window, or one without an output, the label and buttons keep their last
    // state; ResetDecoderLabel is the way to clear the label.
    if (!window || !window->m_pOutput)
        return;
    const WALL_PANEL_STATUS status = ComputePanelStatus(*window->m_pOutput, window->m_nSelectedPane);
    m_pLabel->setText(status.label);
    ToolButton(kPlay).setEnabled(status.play);
    ToolButton(kStop).setEnabled(status.stop);
    ToolButton(kLoop).setEnabled(status.loop);
    ToolButton(kLoopStop).setEnabled(status.loopStop);
    // When the audio state is not known the icon is left alone instead of being shown as off.
    if (status.audioKnown)
        window->SetAudioIcon(status.audioOn);
}

// Menu command 32905, for example, becomes kLoopStop and reaches the canvas as kStopLoop. Ids that
// match no case are ignored.
void CDlgDecorderBk::OnCommand(int command)
{
    switch (CommandOf(command)) {
    case kPlay: m_pCanvas->StartStopSelectedDecoding(true); break;
    case kStop: m_pCanvas->StartStopSelectedDecoding(false); break;
    case kLoop: m_pCanvas->SelectedLoopCommand(CDlgTVwall::kStartLoop); break;
    case kLoopStop: m_pCanvas->SelectedLoopCommand(CDlgTVwall::kStopLoop); break;
    case kLoopSet: m_pCanvas->SelectedLoopCommand(CDlgTVwall::kLoopSettings); break;
    case kSound: m_pCanvas->ToggleSelectedAudio(); break;
    case kTalk: m_pCanvas->ToggleSelectedTalk(); break;
    case kAlarmLinkCommand: m_pCanvas->OpenAlarmLinkDialog(); break;
    default: break;
    }
}

bool CDlgDecorderBk::OnMessage(CMessageEvent& message)
{
    if (message.Message() != WM_TVWALL_ALARM_LINK)
        return false;
    // TakePayload hands the record's ownership to this scope, so the reference given to the canvas
    // is valid only during the call. A message without a payload does nothing but still counts as
    // handled.
    if (const std::unique_ptr<TVWALL_ALARM_LINK_MSG> record = message.TakePayload<TVWALL_ALARM_LINK_MSG>())
        m_pCanvas->OnAlarmLink(*record);
    return true;
}

void CDlgDecorderBk::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), kBackground);
}
