/*
 * Previews one camera's live stream in a video window that docks over the pane or floats.
 * OpenStream stores the SDK handle in m_nStream, and a later stream event in OnMessage sets
 * m_bLinked; the picture counts as showing only while both hold. OpenStream overwrites m_nStream
 * without looking at it, so a running stream has to be closed first. ArrangeControls lays out the
 * pane and tells the video window where to dock.
 */
#include "tvwall/DecorederView.h"

#include "controls/LangWidgets.h"
#include "controls/LangNumbers.h"
#include "common/TextCodec.h"
#include "controls/ColorStatic.h"
#include "controls/StaticVideoWnd.h"
#include "model/TermCamera.h"
#include "model/TermServer.h"
#include "platform/ravelink/Ravelink.h"
#include "tvwall/DlgDecorderViewWnd.h"
#include "tvwall/WallBitmapButton.h"
#include "tvwall/WallMessages.h"

#include <QPainter>

namespace {

const QColor kBackground(233, 233, 233);
constexpr unsigned kTitleText = 749; // "解码图像预览"
constexpr int kTextBytes = 40;
constexpr uint32_t kColorKey = 0x00FF00FF;

struct VIEW_BUTTON {
    int id;
    const char* hover;
    const char* normal;
    unsigned tooltip;
};
// Entry i describes m_buttons[i], so the table and that array must keep the same length; the order
// is also the order from left to right.
constexpr VIEW_BUTTON kViewButtons[] = {
    {CDecorederView::kPreview, "tvwall_view_play_in.bmp", "tvwall_view_play_out.bmp", 895},
    {CDecorederView::kStop, "tvwall_view_stop_in.bmp", "tvwall_view_stop_out.bmp", 896},
    {CDecorederView::kPtzPanel, "tvwall_view_ptz_out.bmp", "tvwall_view_ptz_out.bmp", 897},
    {CDecorederView::kVideoWindow, "tvwall_view_wnd_in.bmp", "tvwall_view_wnd_out.bmp", 898}};

} // namespace

CDecorederView::CDecorederView(QWidget* parent) : CMessageReceiver<QWidget>(parent)
{
    LangNumbers::SetDialogNumber(this, kDialog);
    m_pTitle = new CColorStatic(this);
    LangNumbers::SetControlNumber(m_pTitle, kTitleControl);
    m_pTitle->SetBkColor(kBackground);
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        const VIEW_BUTTON& entry = kViewButtons[i];
        auto* button = new CWallBitmapButton(this);
        LangNumbers::SetControlNumber(button, entry.id);
        button->LoadBitmaps(QLatin1String(entry.hover), QLatin1String(entry.normal), 0, 0);
        connect(button, &QAbstractButton::clicked, this, [this, id = entry.id] { OnButton(id); });
        m_buttons[i] = button;
    }
    m_pPictureArea = new CColorStatic(this);
    LangNumbers::SetControlNumber(m_pPictureArea, kPictureControl);
    m_pPictureArea->SetBkColor(Qt::black);
    // Stays hidden: its geometry only marks where the video window docks.
    m_pPictureArea->hide();
    TranslateDialog(kDialog, this);
    m_pVideoWnd = new CDlgDecorderViewWnd(this);
    m_pVideoWnd->Picture().SetCell(this);
    m_pVideoWnd->hide();
}

CDecorederView::~CDecorederView()
{
    m_bLinked = 0;
    // The video window was created as a child of this pane, and Qt deletes children after this
    // body, so CloseStream can still reach it.
    CloseStream();
}

CWallBitmapButton& CDecorederView::ToolButton(int id) const
{
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        if (kViewButtons[i].id == id)
            return *m_buttons[i];
    }
    return *m_buttons[0];
}

void CDecorederView::ArrangeControls()
{
    const int w = width();
    const int h = height();
    // Step from one button to the next. For w = 600 it is 2 * (595 / 12) = 98: the title ends at
    // 205, and the buttons start at 223, 321, 419 and 517, each 80 wide, the last ending at 597.
    const int p = 2 * ((w - 5) / 12);
    m_pTitle->setText(GetLangString(kTitleText));
    m_pTitle->setGeometry(QRect(QPoint(2, 7), QPoint(w / 3 + 5 - 1, 20 - 1)));
    int right = w / 3 + 5;
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        m_buttons[i]->setGeometry(right + 18, 0, p - 18, 25);
        m_buttons[i]->setToolTip(GetLangString(kViewButtons[i].tooltip));
        right += p;
    }
    m_pPictureArea->setGeometry(0, 27, w, h - 27);
    // Screen coordinates, valid only until the pane moves; another call of this method renews
    // them.
    m_pVideoWnd->m_rcDocked = QRect(m_pPictureArea->mapToGlobal(QPoint(0, 0)), m_pPictureArea->size());
    if (m_nInterfaceStyle != m_nArrangedStyle) {
        m_nArrangedStyle = m_nInterfaceStyle;
        m_bDockedOnce = 0;
    }
    // The first pass, and the first after a change of m_nInterfaceStyle, docks even a floating
    // window. Later passes dock again only a window that is not floating, so that it gets the new
    // rectangle.
    if (!m_bDockedOnce) {
        m_bDockedOnce = 1;
        m_pVideoWnd->SetFloating(false);
    } else if (!m_pVideoWnd->Floating()) {
        m_pVideoWnd->SetFloating(false);
    }
}

void CDecorederView::ShowPane(bool show)
{
    // The constructor hid this window explicitly, and Qt does not show such a child along with its
    // parent.
    m_pVideoWnd->setVisible(show);
    setVisible(show);
}

void CDecorederView::CloseStream()
{
    // -1 means no stream, which makes a repeated call harmless.
    if (m_nStream == -1)
        return;
    RAVEL_ClientStop(m_nStream);
    m_nStream = -1;
    m_pVideoWnd->Picture().update();
}

void CDecorederView::ReopenPreview()
{
    CloseStream();
    m_bLinked = 0;
    if (m_syncTreeSelection)
        m_syncTreeSelection();
    // Tested only now because the tree callback may have set another camera.
    if (m_pCamera)
        OpenStream();
}

bool CDecorederView::OpenStream()
{
    const CTermServer* server = m_pCamera ? m_pCamera->m_pServer : nullptr;
    if (!server)
        return false;
    // The record holds bare pointers into these four arrays, so they must live until the start
    // call has returned.
    const QByteArray address = TextCodec::EncodeFixed(server->m_strAddress, kTextBytes);
    const QByteArray name = TextCodec::EncodeFixed(server->m_strName, kTextBytes);
    const QByteArray user = TextCodec::EncodeFixed(server->m_strUser, kTextBytes);
    const QByteArray password = TextCodec::EncodeFixed(server->m_strPassword, kTextBytes);
    RAVEL_OPEN_RECORD record;
    record.serverName = name.constData();
    record.user = user.constData();
    record.password = password.constData();
    record.mode = uint16_t(m_pCamera->m_nTransport);
    record.audio = 1;
    record.channel = uint8_t(m_pCamera->m_nChannel);
    record.surface = &m_pVideoWnd->Picture();
    record.notifyTarget = this;
    record.notifyMessage = WallMessages::kStreamEvent;
    record.bufferCount = kBufferCount;
    record.colorKey = kColorKey;
    const auto start = server->m_bDomain ? &RAVEL_ClientStartByDomain : &RAVEL_ClientStart;
    m_nStream = start(address.constData(), &record, server->m_wPort, m_pCamera->STREAM);
    return m_nStream != -1;
}

void CDecorederView::OnButton(int id)
{
    switch (id) {
    case kPreview:
        if (m_nStream != -1)
            return;
        if (m_syncTreeSelection)
            m_syncTreeSelection();
        if (m_pCamera)
            OpenStream();
        return;
    case kStop:
        CloseStream();
        update();
        // update() only queues a paint, so the flag is already 0 when the pane is drawn.
        m_bLinked = 0;
        return;
    case kPtzPanel:
        if (m_toggleSideTab)
            m_toggleSideTab();
        return;
    case kVideoWindow:
        m_pVideoWnd->SetFloating(!m_pVideoWnd->Floating());
        m_pVideoWnd->UpdateCaption();
        m_pVideoWnd->show();
        return;
    default:
        return;
    }
}

// A lost stream is closed and opened again at once.
bool CDecorederView::OnMessage(CMessageEvent& message)
{
    if (message.Message() != WallMessages::kStreamEvent)
        return false;
    if (message.WParam() != 1)
        return true;
    if (message.LParam() == 0) {
        m_bLinked = 1;
        return true;
    }
    // Any LParam but 0 counts as a loss. If the new start fails, m_nStream stays -1 and nothing
    // here tries again.
    m_bLinked = 0;
    CloseStream();
    OpenStream();
    return true;
}

void CDecorederView::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), kBackground);
}
