/*
 * Shows one camera in a pop-up window with a PTZ keypad below the picture. The constructor builds
 * the controls and posts a message whose handler, StartVideo, picks the source: the camera's
 * linked channel, its stream player, or a stream the window opens itself. That own stream reports
 * through link messages, and after a failure a timer opens it again. m_bOwnStream, m_bBorrowed and
 * m_urlPlayer record the choice, which steers PTZ commands and tells the destructor what to undo.
 * Closing hides the window and notifies the parent.
 */
#include "emap_ptz/DlgEMapWnd.h"

#include "common/GlobalHelpers.h"
#include "controls/LangWidgets.h"
#include "controls/LangNumbers.h"
#include "common/TextCodec.h"
#include "controls/DialogControls.h"
#include "controls/LocalMessagebox.h"
#include "controls/MyPTZButton.h"
#include "controls/StaticVideoWnd.h"
#include "emap_ptz/EMapMessages.h"
#include "emap_ptz/EMapWndRules.h"
#include "emap_ptz/VexoEMapDev.h"
#include "model/SysParam.h"
#include "model/TermCamera.h"
#include "model/TermServer.h"
#include "platform/ravelink/Ravelink.h"
#include "video/VideoChannel.h"
#include "video/VideoStream.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QSlider>

using namespace EMapWndRules;

namespace {
constexpr QSize kPictureSize(540, 360);
constexpr QSize kKeySize(36, 36);
constexpr QSize kSmallKeySize(36, 30);
constexpr int kTextBytes = 40;
constexpr uint32_t kColorKey = 0xFF00FF;
constexpr int kLinkEvent = 1;

struct KEY {
    int control;
    const char* text;
};
constexpr KEY kKeys[] = {
    {kLeft, "←"},       {kRight, "→"},      {kUp, "↑"},        {kDown, "↓"},          {kIrisOpen, "＋"},
    {kIrisClose, "－"}, {kFocusNear, "＋"}, {kFocusFar, "－"}, {kZoomIn, "＋"},       {kZoomOut, "－"},
    {kGotoPreset, "调用"}, {kSetPreset, "预置"},
};
constexpr std::pair<int, const char*> kLabels[] = {
    {kIrisLabel, "光圈"}, {kFocusLabel, "焦距"}, {kZoomLabel, "变倍"}, {kSlowLabel, "Slow"}, {kFastLabel, "Fast"},
};

// A text of the stream-open record: at most 39 bytes in the code page.
QByteArray RecordText(const QString& text) { return TextCodec::EncodeFixed(text, kTextBytes).left(kTextBytes - 1); }
} // namespace

CDlgEMapWnd::CDlgEMapWnd(CVexoEMapDev& item, CTermCamera& camera, const OPTIONS& options, QWidget* parent)
    : CMessageReceiver<QDialog>(parent, Qt::Window), m_item(&item), m_camera(camera), m_options(options)
{
    LangNumbers::SetDialogNumber(this, kDialog);
    CreateControls();
    TranslateDialog(kDialog, this);
    setWindowTitle(item.m_strDisplay);
    // A negative preset means none, and the field then stays empty.
    if (item.m_nPreset >= 0)
        SetPresetNumber(item.m_nPreset);
    // Fires once per start, so each failed link leads to one new attempt.
    m_reopen.setSingleShot(true);
    m_reopen.setInterval(kReopenDelayMs);
    connect(&m_reopen, &QTimer::timeout, this, [this] { OpenStream(); });
    // Posted rather than called, so the video starts after the constructor has sized the window
    // and laid out its controls.
    PostMessage(this, WM_EMAPWND_OPEN_VIDEO);
    m_picture->resize(kPictureSize);
    PlaceAtRandom();
    resize(kPictureSize.width(), kPictureSize.height() + kKeypadHeight);
    setMinimumSize(kMinWidth, kMinHeight);
    ShowPtzControls(true);
    // Until now LayoutControls returned at once, so resize events during construction could not
    // place controls early.
    m_bLayoutReady = true;
    LayoutControls();
    // Without the PTZ right the keypad stays hidden, so its strip is taken off the height again
    // and leaves no empty band under the picture.
    if (!GetUserRight(kPtzRight))
        resize(width(), height() - kKeypadHeight);
}

// Undoes what StartVideo chose. An own stream is stopped; a borrowed channel is only told to leave
// this window, and is looked up afresh because the camera may have none open by now.
CDlgEMapWnd::~CDlgEMapWnd()
{
    // Stopped first, so that no reopening is pending while the stream is being closed.
    m_reopen.stop();
    if (m_bOwnStream)
        CloseStream();
    else if (CVideoChannel* channel = m_bBorrowed ? OpenChannel() : nullptr)
        channel->ShowInWnd(false, nullptr, false);
    if (m_urlPlayer)
        m_urlPlayer->OpenInWindow(nullptr);
}

// Anywhere on the primary screen, or on the screen right of it when the
// parent lies there.
void CDlgEMapWnd::PlaceAtRandom()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QSize area = screen->geometry().size();
    // A screen no larger than the picture gives a range of zero or less, which bounded() does not
    // accept, so the position becomes 0.
    const auto below = [](int range) { return range > 0 ? QRandomGenerator::global()->bounded(range) : 0; };
    // On a screen 1920 wide, x falls in 0 to 1379 (1920 - 540), which keeps the whole picture on
    // it.
    int x = below(area.width() - kPictureSize.width());
    const int y = below(area.height() - kPictureSize.height());
    // The parent counts as lying on the right-hand screen once its left edge passes the width less
    // 40, 1880 on a screen 1920 wide; x then moves over by 1920.
    if (parentWidget() && parentWidget()->mapToGlobal(QPoint(0, 0)).x() > area.width() - 40)
        x += area.width();
    move(x, y);
}

// Creates the controls at provisional positions; LayoutControls moves them later. Those put into
// m_keypad are shown and hidden together by ShowPtzControls.
void CDlgEMapWnd::CreateControls()
{
    using DialogControls::Add;
    m_picture = Add<CStaticVideoWnd>(this, kPicture, QRect(QPoint(0, 0), kPictureSize));
    for (const KEY& key : kKeys) {
        auto* button = Add<CMyPTZButton>(this, key.control, QRect(QPoint(0, 0), kSmallKeySize),
                                         QString::fromUtf8(key.text));
        // The control number doubles as the button's user value, so one callback can serve the
        // whole table.
        button->SetUserValue(key.control);
        button->SetCallback([this](int control, int down, QWidget*) { OnPtzKey(control, down != 0); });
        m_keypad[key.control] = button;
    }
    // The arrows were created at the small key size, 36 x 30, and are made square here.
    for (int control : {kLeft, kRight, kUp, kDown})
        m_keypad[control]->resize(kKeySize);
    m_auto = Add<QPushButton>(this, kAuto, QRect(QPoint(0, 0), kKeySize), QStringLiteral("自动"));
    m_auto->setCheckable(true);
    // Bound to pressed and not to clicked, because OnPtzKey needs the check state from before the
    // toggle.
    connect(m_auto, &QPushButton::pressed, this, [this] { OnPtzKey(kAuto, true); });
    m_keypad[kAuto] = m_auto;
    for (const auto& [control, text] : kLabels)
        m_keypad[control] = Add<QLabel>(this, control, QRect(0, 0, 36, 20), QString::fromUtf8(text));
    m_speed = Add<QSlider>(this, kSpeed, QRect(0, 0, 20, 120), Qt::Vertical);
    m_speed->setRange(1, 10);
    m_speed->setSingleStep(1);
    m_speed->setPageStep(1);
    m_speed->setValue(5);
    m_keypad[kSpeed] = m_speed;
    m_preset = Add<QLineEdit>(this, kPresetEdit, QRect(0, 0, 30, 20));
    m_preset->setValidator(new QIntValidator(0, 9999, m_preset));
    // textEdited is emitted for the user's typing only, so the setText below does not call this
    // handler again.
    connect(m_preset, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int value = PresetFieldValue(text.toInt());
        // An empty field is left alone; otherwise clearing it to type a new number could put a
        // value straight back.
        if (!text.isEmpty() && value != text.toInt())
            m_preset->setText(QString::number(value));
    });
    m_keypad[kPresetEdit] = m_preset;
    m_placeButton = Add<QPushButton>(this, kPlace, QRect(QPoint(0, 0), kSmallKeySize), QStringLiteral("放置"));
    connect(m_placeButton, &QPushButton::clicked, this, [this] {
        if (m_place)
            m_place(*this, PresetNumber());
    });
}

// Points the window at another item object and takes over its title; the camera and the running
// video stay as they are.
void CDlgEMapWnd::SetItem(CVexoEMapDev& item)
{
    m_item = &item;
    setWindowTitle(item.m_strDisplay);
}

// An empty field reads as 0, since toInt gives 0 for text that is no number.
int CDlgEMapWnd::PresetNumber() const { return m_preset->text().toInt(); }

void CDlgEMapWnd::SetPresetNumber(int preset) { m_preset->setText(QString::number(preset)); }

// Null when the camera has no channel or one of another type, so callers test the result.
CVideoChannel* CDlgEMapWnd::OpenChannel() const { return dynamic_cast<CVideoChannel*>(m_camera.m_pChannel.get()); }

bool CDlgEMapWnd::OnMessage(CMessageEvent& message)
{
    switch (message.Message()) {
    case WM_EMAPWND_OPEN_VIDEO:
        StartVideo();
        return true;
    case WM_RELOAD_LANGUAGE:
        TranslateDialog(kDialog, this);
        setWindowTitle(m_item->m_strDisplay);
        return true;
    case WM_EMAPWND_LINK_EVENT:
        if (message.WParam() == kLinkEvent)
            OnLinkEvent(static_cast<int>(message.LParam()));
        return true;
    default:
        return false;
    }
}

// Reuses video that is already running where it can. Both ways of sharing are tried only with
// ASSISTSCREENS at 0; in other cases the window opens its own stream.
void CDlgEMapWnd::StartVideo()
{
    if (g_pSysParam && g_pSysParam->ASSISTSCREENS == 0) {
        CVideoChannel* channel = OpenChannel();
        // The channel is borrowed only with a valid stream handle and an established link; the
        // picture then becomes a further surface of that stream.
        if (channel && channel->StreamHandle() != -1 && channel->LinkState() == 1) {
            const int stream = channel->StreamHandle();
            RAVEL_ClientAttach(stream, m_picture);
            RAVEL_ClientSetDrawMode(stream, 1);
            RAVEL_ClientStartVideo(stream);
            m_bBorrowed = true;
            return;
        }
        if (auto* player = dynamic_cast<CVideoStream*>(m_camera.m_pStream.get())) {
            m_urlPlayer = player;
            m_urlPlayer->OpenInWindow(m_picture);
            return;
        }
    }
    // Set before opening and whatever the result, so PTZ calls and the destructor treat the stream
    // as the window's own, including while it is closed between attempts.
    m_bOwnStream = true;
    OpenStream();
}

// Opens the window's own stream with the camera's server settings and keeps the handle. The timer
// calls it again after a failed link.
bool CDlgEMapWnd::OpenStream()
{
    const CTermServer* server = m_camera.m_pServer;
    if (!server)
        return false;
    // The record stores bare pointers into these arrays, so they have to live until the start call
    // returns.
    const QByteArray name = RecordText(server->m_strName);
    const QByteArray user = RecordText(server->m_strUser);
    const QByteArray password = RecordText(server->m_strPassword);
    const QByteArray address = RecordText(server->m_strAddress);
    RAVEL_OPEN_RECORD record;
    record.serverName = name.constData();
    record.user = user.constData();
    record.password = password.constData();
    record.mode = static_cast<uint16_t>(m_camera.m_nTransport);
    record.audio = 1;
    record.channel = static_cast<uint8_t>(m_camera.m_nChannel);
    record.surface = m_picture;
    // Link results come back to this window as WM_EMAPWND_LINK_EVENT and end up in OnLinkEvent.
    record.notifyTarget = this;
    record.notifyMessage = WM_EMAPWND_LINK_EVENT;
    record.bufferCount = g_pSysParam ? g_pSysParam->BUFFERCOUNT : 0;
    record.colorKey = kColorKey;
    // Both start functions take the same arguments; the server's domain flag decides which one
    // gets the address.
    const auto start = server->m_bDomain ? &RAVEL_ClientStartByDomain : &RAVEL_ClientStart;
    m_stream = start(address.constData(), &record, server->m_wPort, m_camera.STREAM);
    return m_stream != -1;
}

// May be called repeatedly: the handle goes back to -1, so a stream is not stopped twice.
void CDlgEMapWnd::CloseStream()
{
    if (m_stream != -1)
        RAVEL_ClientStop(m_stream);
    m_stream = -1;
}

// A failed link is opened again after a pause, not at once.
void CDlgEMapWnd::OnLinkEvent(int result)
{
    if (result != 0) {
        m_bLinked = false;
        // The old handle is released before the timer starts, because OpenStream overwrites
        // m_stream without closing it.
        CloseStream();
        m_reopen.start();
        return;
    }
    m_bLinked = true;
    if (m_nPendingPreset >= 0) {
        const int preset = m_nPendingPreset;
        // Cleared before the call, so the preset is sent once and not again at the next link.
        m_nPendingPreset = -1;
        GotoPreset(preset);
    }
}

// Calls the preset now or keeps it for later. On an own stream that is not linked yet, preset 5 is
// stored and sent by OnLinkEvent once the link stands; a later request replaces a stored one.
void CDlgEMapWnd::GotoPreset(int preset)
{
    if (preset == -1)
        return;
    constexpr int kCallPreset = 10;
    if (m_bOwnStream) {
        if (m_bLinked)
            RAVEL_ClientPTZControl(m_stream, kCallPreset, preset);
        else
            m_nPendingPreset = preset;
        return;
    }
    CVideoChannel* channel = OpenChannel();
    if (channel && channel->LinkState() == 1)
        channel->PtzControl(kCallPreset, preset, -1);
    else
        m_nPendingPreset = preset;
}

void CDlgEMapWnd::OnPtzKey(int control, bool pressed)
{
    // The auto key's check box changes after the press: the state before it counts.
    const PTZ_COMMAND command = KeyCommand(control, pressed, m_speed->value(), m_auto->isChecked(), PresetNumber());
    if (command.Sends())
        SendPtz(command.code, command.param);
}

// The own stream gets the command while it is linked; failing that, the camera's channel does if
// its link is up. The stream player is served separately, and only once its PTZ login is done.
void CDlgEMapWnd::SendPtz(int code, int param)
{
    if (m_bOwnStream && m_bLinked) {
        RAVEL_ClientPTZControl(m_stream, code, param);
    } else if (CVideoChannel* channel = OpenChannel(); channel && channel->LinkState() == 1) {
        channel->PtzControl(code, param, -1);
    }
    if (m_urlPlayer && m_urlPlayer->IsPtzLoggedIn())
        m_urlPlayer->PtzControl(code, param);
}

void CDlgEMapWnd::ShowPtzControls(bool show)
{
    const bool right = GetUserRight(kPtzRight) != 0;
    // The user right overrules the request, so m_bKeypadShown tells what is really visible and the
    // layout can rely on it.
    m_bKeypadShown = show && right;
    for (const auto& [control, widget] : m_keypad)
        widget->setVisible(m_bKeypadShown);
    // The place key is not part of m_keypad, as it also depends on an option of this window.
    m_placeButton->setVisible(m_bKeypadShown && m_options.placeKey);
}

void CDlgEMapWnd::LayoutControls()
{
    if (!m_bLayoutReady)
        return;
    const int cw = width();
    // With the keypad hidden, the picture takes the whole window.
    if (!m_bKeypadShown) {
        m_picture->setGeometry(rect());
        return;
    }
    for (const auto& [control, at] : KeypadPositions(cw, height())) {
        if (QWidget* widget = control == kPlace ? m_placeButton : m_keypad[control])
            widget->move(at);
    }
    // A window lower than the keypad strip would give a negative height, so it is held at 0.
    m_picture->setGeometry(0, 0, cw, std::max(0, height() - kKeypadHeight));
}

void CDlgEMapWnd::ToggleKeypad()
{
    // The keypad adds to or takes from the window's height, which a maximised or full-screen
    // window cannot give.
    if (!GetUserRight(kPtzRight) || isMaximized() || isFullScreen())
        return;
    const bool show = !m_bKeypadShown;
    ShowPtzControls(show);
    // The window grows or shrinks by exactly the strip, so the picture keeps its height.
    resize(width(), height() + (show ? kKeypadHeight : -kKeypadHeight));
    LayoutControls();
}

void CDlgEMapWnd::closeEvent(QCloseEvent* event)
{
    // The close is refused and the window only hidden, so the object still exists when the parent
    // handles the message, which names it by the id from the options.
    event->ignore();
    hide();
    PostMessage(parent(), WM_EMAP_WND_CLOSED, m_options.id, 0);
}

// Maximised without the keypad.
void CDlgEMapWnd::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMaximized() && m_bKeypadShown) {
        // ToggleKeypad would refuse here because the window is already maximised, so the keypad is
        // hidden directly and the picture takes over the space.
        ShowPtzControls(false);
        LayoutControls();
    }
}

void CDlgEMapWnd::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    LayoutControls();
}

void CDlgEMapWnd::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton)
        ToggleKeypad();
    QDialog::mouseReleaseEvent(event);
}

void CDlgEMapWnd::mouseDoubleClickEvent(QMouseEvent*)
{
    if (isFullScreen()) {
        showNormal();
        return;
    }
    // Has to come before showFullScreen, since ToggleKeypad does nothing in full screen; it also
    // takes the strip off the normal height.
    if (m_bKeypadShown)
        ToggleKeypad();
    const QList<QScreen*> screens = QGuiApplication::screens();
    // Moving the window onto the chosen display first makes full screen open there; with a number
    // outside the list it opens on the screen it is on.
    if (m_options.displayNumber >= 0 && m_options.displayNumber < screens.size())
        setGeometry(screens[m_options.displayNumber]->geometry());
    showFullScreen();
}

// Enter and Esc do not close the pop-up.
void CDlgEMapWnd::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}
