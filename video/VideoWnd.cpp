/*
 * Draws and runs one cell of the preview area: the picture surface, the strip with icons and
 * title, and the mouse, key and menu handling. The cell shows a channel or a URL stream, and
 * Camera, the title and the menu ask the channel first. Status comes back through ResetTitle,
 * OnChannelLink and alarm messages, and the icons' On flags double as the blink phase in
 * timerEvent. Mouse PTZ shares one rest counter between the hover timer and the clicks. Selection,
 * drag and saved layout are kept in the area, because they concern several cells.
 */
#include "video/VideoWnd.h"

#include "video/BackVideo.h"
#include "video/CellMouseThread.h"
#include "video/ChannelMessages.h"
#include "video/IPointTemperature.h"
#include "video/IVideoAreaHost.h"
#include "video/PtzZone.h"
#include "video/ScreenLayout.h"
#include "video/VideoChannel.h"
#include "video/VideoStream.h"

#include "common/GlobalHelpers.h"
#include "controls/LangWidgets.h"
#include "controls/LangMessageBox.h"
#include "controls/LangNumbers.h"
#include "common/ProgramFolder.h"
#include "controls/LocalMessagebox.h"
#include "controls/ColorStatic.h"
#include "controls/MyBitmapStatic.h"
#include "controls/Skin.h"
#include "controls/StaticVideoWnd.h"
#include "controls/TwoStateButton.h"
#include "model/CameraDefaultParams.h"
#include "model/SysParam.h"
#include "model/TermCamera.h"
#include "model/TermServer.h"
#include "model/VexoPageGroup.h"
#include "platform/ravelink/Ravelink.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>

#include <utility>

namespace {

constexpr int kManagePreviewRight = CCellMenu::kManagePreviewRight;
constexpr unsigned kTextNoRight = 319;
constexpr int kFirstHoverMs = 20;
constexpr int kNextHoverMs = 500;

// Without a primary screen the size falls back to 1024 x 768, the base of the scaling below, so
// positions then stay as written.
QSize ScreenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(1024, 768);
}

// rounded(screen width x k / 1024)
int ScaledX(int k) { return static_cast<int>(static_cast<float>(ScreenSize().width() * k) / 1024.0f + 0.5f); }
int ScaledY(int k) { return static_cast<int>(static_cast<float>(ScreenSize().height() * k) / 768.0f + 0.5f); }

struct IconFiles {
    const char* off;
    const char* on;
};

// The rows are picked by Icon value, so their order has to follow that enum, and there must be a
// row for each value below IconCount.
constexpr IconFiles kIconFiles[] = {
    {"alarm_off.bmp", "alarm_on.bmp"},
    {"audioen_off.bmp", "audioen_on.bmp"},
    {"mic.BMP", "mic_on.BMP"},
    {"serverrecord_off.bmp", "serverrecord_on.bmp"},
    {"record_off.BMP", "record_on.BMP"},
};
// Two pictures outside the off/on pairs: the audio icon has a disabled look as its third state,
// and the talk icon has a second lit look for mode 1.
const QString kAudioDisabled = QStringLiteral("audioen_disable.bmp");
const QString kTalkWithDevice = QStringLiteral("mic_db_on.BMP");

// Icon x positions in 1024ths of the screen width.
constexpr int kIconX[] = {41, 11, 21, 31, 1};
constexpr int kButtonX[] = {51, 61, 71, 81};

// Opposite directions share a cursor shape, for example 292 and 296. A code without a case of its
// own gets the remaining diagonal.
Qt::CursorShape ZoneCursor(int cursor) {
    switch (cursor) {
    case 292: case 296: return Qt::SizeHorCursor;
    case 298: case 293: return Qt::SizeVerCursor;
    case 297: case 291: return Qt::SizeFDiagCursor;
    default: return Qt::SizeBDiagCursor;
    }
}

// These values arrive in the upper bits of the alarm message's value, above the 16 flag bits, so
// they have to equal what the sender puts there.
enum AlarmType { Motion = 2, VideoLoss = 3, Inputs = 4, Outputs = 5, CameraSelect = 6, Cover = 7,
                 ServerRecord = 11, DiskFull = 23, DiskError = 24, IllegalAccess = 25, NoDisk = 29 };

// The title font: "宋体" whose line (cell height, as the font's height is
// given) is rounded(screen width x 12 / 1024) pixels.
QFont TitleFont() {
    QFont font(QStringLiteral("宋体"));
    const int cellHeight = ScaledX(12);
    // On a screen 1920 pixels wide the limit is 12 x 1920 / 1024 + 0.5 = 23. The loop sets size 23
    // first and goes down until the line height fits; since it stops once pixels is 1, the
    // smallest size tried here is 2.
    int pixels = cellHeight;
    do {
        font.setPixelSize(pixels--);
    } while (pixels > 1 && QFontMetrics(font).height() > cellHeight);
    return font;
}

} // namespace

CVideoWnd::CVideoWnd(CBackVideo& area, IVideoAreaHost& host, int index, QWidget* parent)
    : CMessageReceiver<QWidget>(parent), m_area(area), m_host(host), m_nIndex(index), m_wndVideo(new CStaticVideoWnd(this)),
      m_stTitle(new CColorStatic(this)), m_strCaptureSound(CProgramFolder::File(QStringLiteral("cap.wav"))) {
    // paintEvent fills the whole rectangle, so Qt does not have to clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    m_wndVideo->SetCell(this);
    // The picture, the title and the icons let the mouse through, so that presses and moves reach
    // the cell, which handles the PTZ zones, the drag and the menu.
    m_wndVideo->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_stTitle->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_stTitle->SetBkColor(kStripColor);
    m_stTitle->SetTextColor(Qt::white);
    const QFont font = TitleFont();
    setFont(font);
    m_stTitle->setFont(font);
    for (auto*& icon : m_icons) {
        icon = new CMyBitmapStatic(this);
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    for (int k = 0; k < 4; ++k) {
        m_btnCamera[k] = new CTwoStateButton(this);
        m_btnCamera[k]->hide();
        connect(m_btnCamera[k], &QAbstractButton::clicked, this, [this, k] { LightCameraButton(k); });
    }
    TranslateDialog(kDialog, this);
    // Needs the title, icons and buttons made above, since it loads their pictures and ends in
    // RefreshStatus.
    ReloadSkin();
    // The timer is started once and keeps running; OnPtzTimer returns at once while the mouse is
    // not over the cell.
    m_ptzTimer.start(kPtzHoverMs, this);
    // PostMousePoint starts the timer again itself, which lets the interval change from the first
    // 20 ms to 500 ms.
    m_hover.setSingleShot(true);
    connect(&m_hover, &QTimer::timeout, this, &CVideoWnd::PostMousePoint);
    hide();
}

CVideoWnd::~CVideoWnd() {
    m_mouseThread.reset(); // waits for the thread
    if (m_pChannel)
        m_pChannel->ShowInWnd(false, nullptr, false);
    // A stream left attached would play into, and later reach, a cell gone.
    if (CVideoStream* stream = UrlStream(); stream && stream->Cell() == this)
        stream->Stop(false);
}

QString CVideoWnd::Title() const { return m_stTitle->text(); }

// The flag is whatever SetOn stored last. It is separate from the loaded picture, so code that
// changes one without the other shifts the blink phase.
bool CVideoWnd::IsIconOn(Icon icon) const { return m_icons[icon]->On() != 0; }

VideoSurface* CVideoWnd::Surface() { return m_wndVideo; }

CTermCamera* CVideoWnd::Camera() const {
    if (m_pChannel)
        return m_pChannel->Camera();
    const CVideoStream* stream = UrlStream();
    return stream ? stream->Camera() : nullptr;
}

// The cast gives null for a cell without a stream as well as for a stream of another class, so
// callers need a single test.
CVideoStream* CVideoWnd::UrlStream() const { return dynamic_cast<CVideoStream*>(m_pStream); }

QString CVideoWnd::CameraTitle() const {
    const CTermCamera* camera = Camera();
    return camera && camera->m_pServer ? QStringLiteral("%1-%2").arg(camera->m_pServer->m_strName, camera->m_strName)
                                       : QStringLiteral("Not assigned");
}

// ---- pictures ------------------------------------------------------------------------

void CVideoWnd::LoadIcon(Icon icon, const QString& file, bool scaled) {
    const QString path = CSkin::File(file);
    // The scaled form gives the icon its size and the plain form reuses the size it has.
    // ReloadSkin therefore has to come before the plain loads, as it does in the constructor.
    if (scaled)
        m_icons[icon]->SetBitmap(path, ScaledX(10), ScaledY(10));
    else
        m_icons[icon]->SetBitmap(path, m_icons[icon]->width(), m_icons[icon]->height());
}

void CVideoWnd::ReloadSkin() {
    const QString skin = QStringLiteral("Skin//%1//").arg(CSkin::Name());
    for (CTwoStateButton* button : m_btnCamera)
        button->LoadBitmaps(skin + QStringLiteral("camerasel.bmp"), skin + QStringLiteral("camerasel_on.bmp"),
                            ScaledX(10), ScaledY(10));
    m_btnCamera[0]->SetState(1);
    for (int icon = 0; icon < IconCount; ++icon)
        LoadIcon(static_cast<Icon>(icon), QString::fromLatin1(kIconFiles[icon].off), true);
    m_icons[AudioIcon]->SetOn(0);
    // The loop above loaded the off pictures at their new size; this brings back the ones that
    // match the channel's state.
    RefreshStatus();
}

// Changes pictures but not the On flags, and leaves the talk icon as it is.
void CVideoWnd::SetIconsOff() {
    LoadIcon(RecordIcon, QString::fromLatin1(kIconFiles[RecordIcon].off));
    LoadIcon(AudioIcon, kAudioDisabled);
    LoadIcon(ServerRecordIcon, QString::fromLatin1(kIconFiles[ServerRecordIcon].off));
    LoadIcon(AlarmIcon, QString::fromLatin1(kIconFiles[AlarmIcon].off));
    for (CTwoStateButton* button : m_btnCamera)
        button->hide();
}

// ---- layout and painting -------------------------------------------------------------

void CVideoWnd::Relayout(bool show) {
    const int strip = ScaledY(12);
    const int y0 = height() - strip;
    m_wndVideo->setGeometry(1, 1, width() - 2, height() - strip - 2);
    FitVideoRect();
    for (int icon = 0; icon < IconCount; ++icon)
        m_icons[icon]->MoveTo(ScaledX(kIconX[icon]), y0);
    for (int k = 0; k < 4; ++k)
        m_btnCamera[k]->MoveTo(ScaledX(kButtonX[k]), y0);
    // On a screen 1024 pixels wide a cell of 400 pixels gets a title at x = 56 that is 343 wide.
    // It ends at pixel 398 and leaves the last one to the frame.
    m_stTitle->setGeometry(ScaledX(41) + 15, y0 - 1, width() - ScaledX(41) - 16, strip);
    if (!show)
        return;
    // Refit pauses the player and plays it again, so it goes with a layout that shows the cell and
    // not with a mere resize, which passes false.
    if (CVideoStream* stream = UrlStream())
        stream->Refit(QStringLiteral("%1:%2").arg(m_wndVideo->width()).arg(m_wndVideo->height()));
    this->show();
}

// With DISPLAYMODE 1 the picture keeps its aspect ratio inside the area.
void CVideoWnd::FitVideoRect() {
    const QRect area(1, 1, width() - 2, height() - ScaledY(12) - 2);
    int w = 0, h = 0;
    const bool keepAspect = g_pSysParam && g_pSysParam->DISPLAYMODE == 1 && m_pChannel && m_pChannel->StreamHandle() > 0;
    // A size of 0 would lead to a division by zero below. It is treated like a failed query, and
    // the picture fills the area.
    if (!keepAspect || !RAVEL_ClientGetVideoSize(m_pChannel->StreamHandle(), &w, &h) || w == 0 || h == 0) {
        m_wndVideo->setGeometry(area);
        return;
    }
    const double q = static_cast<double>(w) / h;
    const int cw = area.width(), ch = area.height();
    // In an area of 400 x 300, a 1280 x 640 picture has q = 2, wider than 1.33: it becomes 400 x
    // 200 and moves down by 50. A 640 x 640 picture has q = 1: it becomes 300 x 300 and moves
    // right by 50.
    if (q > static_cast<double>(cw) / ch)
        m_wndVideo->setGeometry(area.left(), area.top() + static_cast<int>((ch - cw / q) / 2), cw, static_cast<int>(cw / q));
    else
        m_wndVideo->setGeometry(area.left() + static_cast<int>((cw - ch * q) / 2), area.top(), static_cast<int>(ch * q), ch);
}

void CVideoWnd::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Relayout(false);
}

void CVideoWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    const int top = height() - ScaledY(12) - 2;
    painter.setPen(Qt::black);
    painter.setBrush(kStripColor);
    painter.drawRect(QRect(0, top, width() - 1, height() - top - 1));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(m_bSelected ? kSelectedFrame : kNormalFrame);
    // With a one-pixel pen drawRect covers one pixel more than the given width and height. The -1
    // keeps the frame on the cell's outermost pixels.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// ---- status ----------------------------------------------------------------------------

void CVideoWnd::RefreshStatus() {
    // A URL stream has no channel, so its cell takes the same branch as an empty one and these
    // icons go off. The title further down still comes from the stream's camera.
    if (!m_pChannel) {
        ShowTalkIcon(false, 0);
        m_talkTimer.stop();
        ShowRecordIcon(false);
        LoadIcon(AudioIcon, kAudioDisabled);
        LoadIcon(ServerRecordIcon, QString::fromLatin1(kIconFiles[ServerRecordIcon].off));
        ClearAlarmIcon();
    } else {
        // While the talk link is being set up the blink timer owns the icon. Afterwards the timer
        // has to stop before the final picture is set, or its next tick would flip the icon again.
        if (m_pChannel->TalkConnecting()) {
            BlinkTalkIcon(true);
        } else {
            m_talkTimer.stop();
            ShowTalkIcon(m_pChannel->TalkHandle() != -1, m_host.TalkIsPlain() ? 0 : 1);
        }
        ShowRecordIcon(m_pChannel->RecordReasons() != 0);
        ShowAudioIcon(m_pChannel->AudioState());
        LoadIcon(ServerRecordIcon,
                 QString::fromLatin1(m_pChannel->ServerRecordFlags() ? kIconFiles[ServerRecordIcon].on
                                                                     : kIconFiles[ServerRecordIcon].off));
        // SetAlarmOn leaves a running blink alone, so a refresh in the middle of an alarm does not
        // upset its rhythm.
        if (m_pChannel->LatchedAlarms() != 0)
            SetAlarmOn();
        else
            ClearAlarmIcon();
    }
    m_stTitle->setText(CameraTitle());
    for (CTwoStateButton* button : m_btnCamera)
        button->hide();
}

void CVideoWnd::ResetTitle(bool clear) {
    m_strCaption.clear();
    // With clear the caption stays empty and the picture area is fitted again. Without it the
    // caption names the device, by address for a channel and by URL for a stream.
    if (clear)
        Relayout(false);
    else if (const CTermCamera* camera = Camera(); camera && camera->m_pServer)
        m_strCaption = m_pChannel ? camera->m_pServer->m_strAddress : camera->m_pServer->m_strUrl;
    RefreshStatus();
    update();
    m_wndVideo->update();
}

// A quiet close clears the caption but leaves the icons. Otherwise the caption becomes the
// device's address, which comes from the camera still set in the cell; without a camera it stays
// empty.
void CVideoWnd::OnChannelClosed(bool quiet) {
    StopAlarmBlink();
    m_strCaption.clear();
    if (!quiet) {
        SetIconsOff();
        if (const CTermCamera* camera = Camera(); camera && camera->m_pServer)
            m_strCaption = camera->m_pServer->m_strAddress;
        m_wndVideo->update();
    }
    update();
}

void CVideoWnd::OnChannelLink(int result) {
    m_strCaption.clear();
    if (m_pChannel || m_pStream)
        StopAlarmBlink();
    // A result of 0 leaves the caption empty. Other results put the device's address there and set
    // the icons to their off pictures.
    if (result != 0) {
        if (const CTermCamera* camera = Camera(); camera && camera->m_pServer)
            m_strCaption = camera->m_pServer->m_strAddress;
        SetIconsOff();
    }
    m_wndVideo->update();
}

void CVideoWnd::ShowRecordIcon(bool on) {
    LoadIcon(RecordIcon, QString::fromLatin1(on ? kIconFiles[RecordIcon].on : kIconFiles[RecordIcon].off));
    m_icons[RecordIcon]->SetOn(on ? 1 : 0);
}

void CVideoWnd::ShowAudioIcon(int state) {
    if (state == 2)
        LoadIcon(AudioIcon, QString::fromLatin1(kIconFiles[AudioIcon].on));
    else if (state == 1)
        LoadIcon(AudioIcon, QString::fromLatin1(kIconFiles[AudioIcon].off));
    else
        LoadIcon(AudioIcon, kAudioDisabled);
}

void CVideoWnd::ShowTalkIcon(bool on, int mode) {
    if (!on)
        LoadIcon(TalkIcon, QString::fromLatin1(kIconFiles[TalkIcon].off));
    else
        LoadIcon(TalkIcon, mode == 1 ? kTalkWithDevice : QString::fromLatin1(kIconFiles[TalkIcon].on));
    m_icons[TalkIcon]->SetOn(on ? 1 : 0);
}

void CVideoWnd::BlinkTalkIcon(bool on) {
    if (on) {
        // A running timer is not started again, because repeated calls, such as those from
        // RefreshStatus, would keep putting off the next flip.
        if (!m_talkTimer.isActive())
            m_talkTimer.start(kTalkBlinkMs, this);
        return;
    }
    m_talkTimer.stop();
    ShowTalkIcon(false, 0);
}

void CVideoWnd::SetAlarmOn() {
    // An alarm that repeats while the icon blinks must not restart the timer, or a quick series of
    // alarms would hold the icon in one phase.
    if (m_alarmTimer.isActive())
        return;
    LoadIcon(AlarmIcon, QString::fromLatin1(kIconFiles[AlarmIcon].on));
    m_alarmTimer.start(kAlarmBlinkMs, this);
    m_icons[AlarmIcon]->SetOn(1);
}

void CVideoWnd::StartAlarmIcon() { SetAlarmOn(); }

// Ends the blinking but keeps the picture and flag of that moment; ClearAlarmIcon is the call that
// also puts the icon out.
void CVideoWnd::StopAlarmBlink() { m_alarmTimer.stop(); }

void CVideoWnd::ClearAlarmIcon() {
    m_alarmTimer.stop();
    LoadIcon(AlarmIcon, QString::fromLatin1(kIconFiles[AlarmIcon].off));
    m_icons[AlarmIcon]->SetOn(0);
}

void CVideoWnd::SetSelected(bool selected) {
    // An unchanged state ends here, so the tree, the focus and the thumbnails are not touched
    // again. MarkSelected is the part without those side effects.
    if (m_bSelected == selected)
        return;
    MarkSelected(selected);
    if (selected && m_pChannel)
        m_host.SelectTreeItemOf(m_pChannel->Camera());
    m_host.FocusMainWindow();
    if (selected)
        m_host.RefreshThumbnails();
}

void CVideoWnd::MarkSelected(bool selected) {
    m_bSelected = selected;
    if (selected)
        m_area.SetSelectedCell(this);
    update();
}

void CVideoWnd::SetShownChannel(CVideoChannel* channel) {
    m_pChannel = channel;
    // A channel replaces the stream, but null leaves the stream in place: CVideoStream removes a
    // channel this way while it goes on using the cell. The mouse thread is told too, so that it
    // does not keep a channel the cell has dropped.
    if (channel)
        m_pStream = nullptr;
    if (m_mouseThread)
        m_mouseThread->SetChannel(channel);
}

void CVideoWnd::ClearCamera() {
    // A null channel does not drop the stream, so that is cleared separately. The title comes
    // last, when Camera() finds nothing and the unassigned text results.
    SetShownChannel(nullptr);
    m_pStream = nullptr;
    ResetTitle(false);
}

bool CVideoWnd::IsShowingStream() const {
    if (m_pChannel)
        return m_pChannel->LinkState() == 1;
    const CVideoStream* stream = UrlStream();
    return stream && stream->IsPlaying();
}

bool CVideoWnd::TalkIsPlain() const { return m_host.TalkIsPlain(); }
void CVideoWnd::ResetTalkState() { m_host.ResetTalkState(); }
void CVideoWnd::ClearScreenTalking() { m_host.ClearScreenTalking(); }

void CVideoWnd::EnableAudio(bool on) {
    if (m_pChannel)
        m_pChannel->EnableAudio(on);
}

void CVideoWnd::PtzControl(int command, int param, int speed) {
    if (m_pChannel)
        m_pChannel->PtzControl(command, param, speed);
    if (CVideoStream* stream = UrlStream())
        stream->PtzControl(command, param);
}

// ---- alarm notification --------------------------------------------------------------------

bool CVideoWnd::OnMessage(CMessageEvent& message) {
    switch (message.Message()) {
    case WM_CELL_ALARM:
        OnCellAlarm(message.WParam(), message.LParam());
        return true;
    case CBackVideo::kReloadLanguage:
        TranslateDialog(kDialog, this);
        return true;
    default:
        return false;
    }
}

void CVideoWnd::OnCellAlarm(intptr_t channel, intptr_t value) {
    // The channel travels as a number and is compared, not dereferenced. A message still under way
    // for a channel the cell has since dropped is ignored.
    if (!m_pChannel || reinterpret_cast<CVideoChannel*>(channel) != m_pChannel)
        return;
    // A value of 0x20004 splits into type 2 (Motion) and flags 4. For this type bit c of the flags
    // stands for the camera with channel number c, so number 2 finds (4 >> 2) & 1 = 1 and the icon
    // goes on.
    const int type = static_cast<int>(value >> 16);
    const int flags = static_cast<int>(value & 0xFFFF);
    const CTermCamera* camera = m_pChannel->Camera();
    const int c = camera ? camera->m_nChannel : 0;
    const bool selected = m_area.SelectedCell() == this;
    switch (type) {
    case Motion: case VideoLoss: case Cover: case DiskFull: case DiskError: case IllegalAccess: case NoDisk:
        if (c >= 0 && c < 16 && (flags >> c) & 1)
            SetAlarmOn();
        break;
    case Inputs: {
        for (int i = 0; i < CVideoChannel::kInputs; ++i) {
            // With SENSORCONTACTVIDEO 0, or without a camera, a set input bit is enough. Otherwise
            // the input's index has to equal the camera's channel number.
            if ((flags >> i) & 1 && (!camera || camera->SENSORCONTACTVIDEO == 0 || i == c))
                SetAlarmOn();
        }
        // The lamps belong to the selected cell and are filled from the channel's current input
        // states, not from the flags of this message.
        if (selected) {
            uint8_t inputs[CVideoChannel::kInputs];
            for (int i = 0; i < CVideoChannel::kInputs; ++i)
                inputs[i] = m_pChannel->InputActive(i) ? 1 : 0;
            m_host.SetAlarmInLamps(inputs);
        }
        break;
    }
    case Outputs:
        if (selected) {
            uint8_t outputs[4];
            for (int i = 0; i < 4; ++i)
                outputs[i] = m_pChannel->OutputState(i);
            m_host.SetAlarmOutStates(outputs);
        }
        break;
    case CameraSelect:
        // Sets the buttons without sending a mode to the device, unlike LightCameraButton, so the
        // message does not set off a new switch. Values above 3 have no button and are ignored.
        if (flags >= 0 && flags <= 3) {
            for (int k = 0; k < 4; ++k)
                m_btnCamera[k]->SetState(k == flags ? 1 : 0);
        }
        break;
    case ServerRecord:
        LoadIcon(ServerRecordIcon, QString::fromLatin1(flags ? kIconFiles[ServerRecordIcon].on
                                                             : kIconFiles[ServerRecordIcon].off));
        break;
    default:
        if (type >= 9001 && type <= 9006) {
            // Starts the timer even if it is running, so the icon stays lit for a full period from
            // now; SetAlarmOn would leave a running blink as it is.
            LoadIcon(AlarmIcon, QString::fromLatin1(kIconFiles[AlarmIcon].on));
            m_alarmTimer.start(kAlarmBlinkMs, this);
            m_icons[AlarmIcon]->SetOn(1);
        }
        break;
    }
    ShowRecordIcon(m_pChannel->RecordReasons() != 0);
}

void CVideoWnd::LightCameraButton(int k) {
    // Lighting one button puts out the other three. The button's index is also the mode sent to
    // the device; without an open stream the buttons change alone.
    for (int i = 0; i < 4; ++i)
        m_btnCamera[i]->SetState(i == k ? 1 : 0);
    if (m_pChannel && m_pChannel->StreamHandle() != -1)
        RAVEL_ClientSelectStreamMode(m_pChannel->StreamHandle(), k);
}

// ---- timers ---------------------------------------------------------------------------------

void CVideoWnd::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_alarmTimer.timerId()) {
        // The flag holds the phase: it is inverted, and picture and flag are then set together so
        // that the next tick finds the opposite. ShowTalkIcon does the same for the talk icon.
        const bool on = !IsIconOn(AlarmIcon);
        LoadIcon(AlarmIcon, QString::fromLatin1(on ? kIconFiles[AlarmIcon].on : kIconFiles[AlarmIcon].off));
        m_icons[AlarmIcon]->SetOn(on ? 1 : 0);
    } else if (event->timerId() == m_talkTimer.timerId()) {
        ShowTalkIcon(!IsIconOn(TalkIcon), 0);
    } else if (event->timerId() == m_ptzTimer.timerId()) {
        OnPtzTimer();
    } else {
        QWidget::timerEvent(event);
    }
}

// ---- keys -------------------------------------------------------------------------------------

void CVideoWnd::keyPressEvent(QKeyEvent* event) {
    m_host.PreTranslateKey(event);
    if (event->key() == Qt::Key_Escape) {
        if (m_area.IsFullScreen()) {
            // The saved layout is used before it is reset to -1, the mark for none saved. Without
            // the reset, a later full screen from a single cell would return to this old layout.
            m_host.SetFullScreen(false, m_area.SavedLayout());
            m_area.SetSavedLayout(-1);
        } else {
            m_host.FocusMainWindow();
        }
    }
}

void CVideoWnd::keyReleaseEvent(QKeyEvent* event) { m_host.PreTranslateKey(event); }

// ---- clicks, layout switching and drag and drop -------------------------------------------------

bool CVideoWnd::IgnoresMouse() const { return m_host.IsScreenLocked() || m_area.GetPageLayout() == -1; }

void CVideoWnd::SelectInTree(bool withStream) const {
    // A left click passes true and so finds a stream's camera as well; a right click passes false
    // and selects in the tree for a channel only.
    if (m_pChannel)
        m_host.SelectTreeItemOf(m_pChannel->Camera());
    else if (const CVideoStream* stream = UrlStream(); stream && withStream)
        m_host.SelectTreeItemOf(stream->Camera());
}

void CVideoWnd::MarkActiveScreen() {
    m_area.SetActiveScreen();
    m_host.ClearAssistantSelections();
}

void CVideoWnd::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        if (!IgnoresMouse())
            LeftDown(event);
    } else if (event->button() == Qt::RightButton) {
        // The right button is not subject to IgnoresMouse. MenuState passes the screen lock to the
        // menu instead, which decides there what to offer.
        if (m_area.PageCount() > 0)
            RightDown();
    }
}

void CVideoWnd::LeftDown(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    MousePtz(point, CPtzZone::Press);
    if (m_area.PageCount() == 0)
        return;
    const int layout = m_area.GetPageLayout();
    m_area.SetDragCell(layout != -1 && layout != 1 && GetUserRight(kManagePreviewRight) ? this : nullptr);
    // In the loop view a click neither selects in the tree nor draws a zoom rectangle; selecting
    // the cell itself further down still works.
    if (!m_area.IsLoopView()) {
        SelectInTree(true);
        if (m_pChannel && m_pChannel->IsZoomRectMode())
            m_pChannel->ZoomRectMouse(m_pChannel->IsZoomDragging() ? 0 : 1, point.x(), point.y());
    }
    if (m_bSelected)
        return;
    m_area.SetActiveCell(m_nIndex);
    if (CVideoWnd* cell = m_area.Cell(m_nIndex); cell && !cell->IsSelected())
        cell->SetSelected(true);
    m_area.SetActiveScreen();
    m_host.ResetHeadCount();
    m_host.ClearAssistantSelections();
}

// Like a left click, without drag, zoom or head counters.
void CVideoWnd::RightDown() {
    if (!m_area.IsLoopView())
        SelectInTree(false);
    if (m_bSelected)
        return;
    m_area.SetActiveCell(m_nIndex);
    if (CVideoWnd* cell = m_area.Cell(m_nIndex); cell && !cell->IsSelected())
        cell->SetSelected(true);
    MarkActiveScreen();
}

void CVideoWnd::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || IgnoresMouse())
        return;
    SwitchLayout();
}

// Several cells -> this cell alone -> full screen -> the saved layout.
void CVideoWnd::SwitchLayout() {
    // Starting from layout 4, the first double click saves 4 and shows one cell, the second goes
    // to full screen with 4 still saved, and the third returns to 4 and sets the saved layout to
    // -1.
    if (m_area.IsFullScreen()) {
        m_host.SetFullScreen(false, m_area.SavedLayout());
        m_area.SetSavedLayout(-1);
        return;
    }
    const int layout = m_area.GetPageLayout();
    if (m_area.IsLoopView()) {
        m_host.SetFullScreen(true, -1);
    } else if (layout == 1) {
        // Nothing is saved when the single cell was not reached by a double click. Storing 1 gives
        // the full screen a layout to return to, while a layout saved earlier, such as 4, is kept.
        if (m_area.SavedLayout() == -1)
            m_area.SetSavedLayout(1);
        m_host.SetFullScreen(true, -1);
    } else {
        m_area.SetSavedLayout(layout);
        m_area.SetLayout(1, -1);
    }
    m_host.FocusMainWindow();
    MarkActiveScreen();
}

void CVideoWnd::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || IgnoresMouse())
        return;
    Drop(event);
}

// The press armed the drag only with the right to manage the preview and a
// layout of several cells; a release without it exchanges nothing.
void CVideoWnd::Drop(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    MousePtz(point, CPtzZone::Release);
    if (!m_area.IsLoopView() && m_pChannel && m_pChannel->IsZoomRectMode())
        m_pChannel->ZoomRectMouse(2, point.x(), point.y());
    // Qt sends the release to the widget that took the press, so in a usual drag the dragged cell
    // is this one and the target is looked up below by screen position. The branch that follows
    // handles a release reaching another cell.
    CVideoWnd* dragged = m_area.DragCell();
    CVexoPageGroup* group = m_area.PageGroup();
    if (dragged && dragged != this && !m_area.IsLoopView() && group) {
        group->SwapWindowCameras(dragged->Index(), m_nIndex);
        if (m_bSelected)
            return;
        m_area.SetActiveCell(m_nIndex);
    }
    m_area.SetDragCell(nullptr);
    if (m_area.IsLoopView() || dragged != this)
        return;
    const QPoint global = event->globalPosition().toPoint();
    // Inside the main window the release is a plain click if it hits this cell, a swap that makes
    // the target active if it hits another, and nothing if no cell is found. Outside the window
    // the camera is offered to the assistant screen.
    if (window()->frameGeometry().contains(global)) {
        const int target = m_area.HitTestCell(global);
        if (target == m_nIndex) {
            MarkActiveScreen();
        } else if (target >= 0 && group) {
            group->SwapWindowCameras(m_nIndex, target);
            m_area.SetActiveCell(target);
            MarkActiveScreen();
        }
        return;
    }
    m_host.DropOnAssistantScreen(this, global);
}

// ---- mouse PTZ --------------------------------------------------------------------------------

void CVideoWnd::MousePtz(QPoint point, int phase) {
    // The mouse steers only after the cursor has rested for five timer ticks, up to about 1.5 s at
    // 300 ms each. Before that a click selects the cell without moving the camera.
    if (m_nRestTicks <= 4 || m_area.IsLoopView())
        return;
    const CPtzZone::Hit hit = CPtzZone::Find(point.x(), point.y(), 0, 0, width(), height(),
                                             static_cast<CPtzZone::Phase>(phase));
    if (hit.code == -1) {
        m_nRestTicks = 0;
        return;
    }
    setCursor(ZoneCursor(hit.cursor));
    SendZonePtz(hit.code);
}

void CVideoWnd::SendZonePtz(int code) {
    PtzSpeedBar bar;
    // The speed comes from the host's speed bar. If that cannot be read nothing is sent, and the
    // host is given no command to repeat either.
    if (!m_host.ReadSpeedBar(bar))
        return;
    const int speed = CPtzZone::Speed(bar.fill, bar.width, bar.lowest, bar.highest);
    if (m_pChannel)
        m_pChannel->PtzControl(code, speed, -1);
    if (CVideoStream* stream = UrlStream())
        stream->PtzControl(code, speed);
    m_host.SetRepeatCommand(code, speed);
}

bool CVideoWnd::ShowZoneCursor(QPoint point) {
    // The zone is looked up as for a press, but no command is sent. The result sets the cursor and
    // tells OnPtzTimer whether the point lies in a zone.
    const CPtzZone::Hit hit = CPtzZone::Find(point.x(), point.y(), 0, 0, width(), height(), CPtzZone::Press);
    if (hit.code == -1)
        return false;
    setCursor(ZoneCursor(hit.cursor));
    return true;
}

// Every 300 ms while the mouse is over the cell: a cursor resting for more
// than four ticks shows the direction of its zone.
void CVideoWnd::OnPtzTimer() {
    if (!m_bMouseInside || !isVisible())
        return;
    const QPoint global = QCursor::pos();
    // The inside flag follows mouse events and can lag behind the cursor, so the real position is
    // tested as well.
    if (!rect().contains(mapFromGlobal(global)))
        return;
    const QPoint point = mapFromGlobal(global);
    // A cursor that moved since the last tick starts the rest again. mouseMoveEvent does the same
    // between ticks and shares both fields.
    if (point != m_ptLastMouse) {
        m_ptLastMouse = point;
        m_nRestTicks = 0;
        return;
    }
    if (++m_nRestTicks <= 4)
        return;
    // An empty cell or a point outside the zones puts the count back to 0, and with that MousePtz
    // goes on refusing clicks there.
    if (!m_pChannel && !m_pStream)
        m_nRestTicks = 0;
    else if (!ShowZoneCursor(m_ptLastMouse))
        m_nRestTicks = 0;
}

// ---- mouse tracking and point temperature --------------------------------------------------------

void CVideoWnd::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (event->buttons() == Qt::LeftButton && !m_area.IsLoopView() && m_pChannel && m_pChannel->IsZoomRectMode())
        m_pChannel->ZoomRectMouse(2, point.x(), point.y());
    // The thread is made on the first move over a channel with a temperature link, so other cells
    // do without one. Once made it stays until the cell is destroyed, and SetShownChannel hands it
    // later channels.
    if (!m_mouseThread && m_pChannel) {
        const IPointTemperature* temperature = m_host.PointTemperatureOf(m_pChannel);
        if (temperature && temperature->HasTemperatureLink()) {
            m_mouseThread = std::make_unique<CCellMouseThread>(m_host);
            m_mouseThread->SetChannel(m_pChannel);
        }
    }
    m_bMouseInside = true;
    if (point != m_ptLastMouse) // the mouse PTZ waits for the cursor to rest
        m_nRestTicks = 0;
    m_ptLastMouse = point;
    // Each move starts the 20 ms anew, so a quick series of moves posts one point at its end. From
    // then on PostMousePoint repeats every 500 ms, which keeps the reading fresh under a resting
    // cursor.
    m_hover.start(kFirstHoverMs);
}

void CVideoWnd::PostMousePoint() {
    if (!m_bMouseInside)
        return;
    // The point and the picture's rectangle are both in cell coordinates, so the receiver can
    // relate one to the other. They are read here because widgets belong to the GUI thread.
    if (m_mouseThread)
        m_mouseThread->PostPoint({mapFromGlobal(QCursor::pos()), m_wndVideo->geometry()});
    m_hover.start(kNextHoverMs);
}

void CVideoWnd::leaveEvent(QEvent* event) {
    if (m_pChannel) {
        if (IPointTemperature* temperature = m_host.PointTemperatureOf(m_pChannel))
            temperature->SetTempLabel(QRect());
    }
    m_hover.stop();
    m_bMouseInside = false;
    m_nRestTicks = 0;
    // This point lies outside the cell, so coming back at the old position counts as a move and
    // the rest starts from zero.
    m_ptLastMouse = QPoint(-1, -1);
    QWidget::leaveEvent(event);
}

// ---- menu 136 ---------------------------------------------------------------------------------

CCellMenu::State CVideoWnd::MenuState() const {
    CCellMenu::State state;
    state.locked = m_host.IsScreenLocked();
    state.loopView = m_area.IsLoopView();
    // Each right held sets the bit with its own number: right 8 sets 1 << 8 = 256. The numbers
    // have to stay below 32, the width of the shifted value.
    for (int right : {CCellMenu::kSnapshotRight, CCellMenu::kLocalRecordRight, CCellMenu::kServerRecordRight,
                      CCellMenu::kCameraSetupRight, CCellMenu::kManagePreviewRight})
        state.rights |= GetUserRight(right) ? 1u << right : 0u;
    if (m_pChannel) {
        state.channel = true;
        state.linkState = m_pChannel->LinkState();
        state.previewOn = m_pChannel->PreviewOn();
        state.armed = m_pChannel->IsArmed();
        state.recording = m_pChannel->RecordReasons() != 0;
        state.serverRecording = m_pChannel->ServerRecording();
        state.jpegCaptureOpen = m_pChannel->JpegCaptureOpen();
    } else if (const CVideoStream* stream = UrlStream()) {
        state.stream = true;
        state.playing = stream->IsPlaying();
        state.recording = stream->RecordReasons() != 0;
    }
    return state;
}

// The right button offers menu 136 with the items of the cell's state.
void CVideoWnd::contextMenuEvent(QContextMenuEvent* event) {
    if (m_area.PageCount() == 0)
        return;
    const std::unique_ptr<QMenu> menu = CCellMenu::Load();
    // The popup is the submenu of the menu's first entry. If the menu, the entry or the submenu is
    // absent, there is nothing to show.
    if (!menu || menu->actions().isEmpty() || !menu->actions().first()->menu())
        return;
    QMenu& popup = *menu->actions().first()->menu();
    CCellMenu::Enable(popup, CCellMenu::Offered(MenuState()));
    // exec returns when the popup closes. Dismissing it gives null, which becomes command 0, and
    // no command runs. The menu object lives to the end of this method, so the chosen action is
    // still valid when its number is read.
    const QAction* chosen = popup.exec(event->globalPos());
    if (const int command = chosen ? LangNumbers::CommandNumber(chosen) : 0)
        OnCommand(command);
}

void CVideoWnd::OnCommand(int command) {
    const int right = CCellMenu::RightOf(command);
    // A right of 0 means the command needs none. The test does not rely on the menu having
    // disabled the item, so a command that arrives another way is checked too.
    if (right && !GetUserRight(right)) {
        m_host.ShowLangMessage(kTextNoRight);
        return;
    }
    // Removal concerns the page and works alike for a channel and a stream, so it is decided
    // before the two part. RemoveFromPage does nothing for an empty cell or without a page group.
    if (command == CCellMenu::kRemoveCell)
        RemoveFromPage();
    else if (m_pChannel)
        RunChannelCommand(command);
    else if (CVideoStream* stream = UrlStream())
        RunStreamCommand(command, *stream);
}

void CVideoWnd::RemoveFromPage() {
    if (CVexoPageGroup* group = m_area.PageGroup(); group && (m_pChannel || m_pStream))
        group->RemoveCameraAt(m_area.CurrentPage(), m_nIndex);
}

void CVideoWnd::RunChannelCommand(int command) {
    // OnCommand has tested the pointer, which a new caller would have to do as well. Commands
    // without a case here are ignored.
    CVideoChannel& channel = *m_pChannel;
    switch (command) {
    case CCellMenu::kConnect: channel.OpenChannel(true, false); break;
    case CCellMenu::kDisconnect: channel.CmdDisconnect(); break;
    case CCellMenu::kStartPreview: channel.CmdStartPreview(); break;
    case CCellMenu::kStopPreview: channel.CmdStopPreview(); break;
    case CCellMenu::kFlip: channel.ToggleFlip(); break;
    case CCellMenu::kStartLocalRecord: channel.CmdStartLocalRecord(); break;
    case CCellMenu::kStopLocalRecord: channel.CmdStopLocalRecord(); break;
    case CCellMenu::kStartServerRecord: channel.CmdStartRemoteRecord(); break;
    case CCellMenu::kStopServerRecord: channel.CmdStopRemoteRecord(); break;
    case CCellMenu::kLocalSnapshot: channel.CmdLocalSnapshot(); break;
    case CCellMenu::kServerJpeg: channel.CmdRemoteJpegCapture(); break;
    case CCellMenu::kStartJpegCapture: channel.CmdStartJpegCapture(); break;
    case CCellMenu::kJpegToLocal: channel.CmdSaveJpegToLocal(); break;
    case CCellMenu::kStopJpegCapture: channel.CmdStopJpegCapture(); break;
    case CCellMenu::kDisarm: channel.Disarm(); break;
    case CCellMenu::kArm: channel.Arm(); break;
    case CCellMenu::kCameraSetup: channel.CmdCameraSetup(); break;
    case CCellMenu::kZoomRectOn: channel.SetZoomRectMode(true); break;
    case CCellMenu::kZoomRectOff: channel.SetZoomRectMode(false); break;
    default: break;
    }
}

void CVideoWnd::RunStreamCommand(int command, CVideoStream& stream) {
    switch (command) {
    case CCellMenu::kConnect: stream.AttachWnd(this); break;
    // Passing true keeps the cell bound to the stream, so the title stays and the menu can still
    // offer to connect it again.
    case CCellMenu::kDisconnect: stream.Stop(true); break;
    case CCellMenu::kStartPreview: stream.StartPreview(); break;
    case CCellMenu::kStopPreview:
        stream.StopPreview();
        update();
        break;
    // The reason 1 is CVideoStream::kManualRecord, which keeps the file running when the schedule
    // ends.
    case CCellMenu::kStartLocalRecord: SetLocalRecord(true, 1); break;
    case CCellMenu::kStopLocalRecord: SetLocalRecord(false, 1); break;
    case CCellMenu::kLocalSnapshot: stream.TakeSnapshot(true); break;
    case CCellMenu::kCameraSetup:
        // An open player keeps the URL it was opened with. Attaching again closes it and builds a
        // new URL from the changed settings.
        if (m_host.ShowStreamSetup(stream.Camera()))
            stream.AttachWnd(this);
        break;
    default: break;
    }
}

void CVideoWnd::SetLocalRecord(bool on, int reason) {
    if (m_pChannel)
        m_pChannel->SetLocalRecord(on, reason, true);
    if (CVideoStream* stream = UrlStream()) {
        // The reason matters for the start alone: StopRecord closes the running file whatever
        // reasons it had, a schedule recording included.
        if (on)
            stream->StartRecord(reason);
        else
            stream->StopRecord();
    }
}

// ---- snapshot results -------------------------------------------------------------------------

namespace {
// One self-closing box at a time in the process: a box asked for while one
// is shown waits until it closes; only the latest one waits.
struct WAITING_BOX {
    // The pointer turns null if the cell is destroyed while its box waits, and the box is then
    // dropped.
    QPointer<CVideoWnd> cell;
    QString text;
    QString caption;
    unsigned type = 0;
};
bool g_bBoxShown = false;
WAITING_BOX g_waitingBox;
} // namespace

void CVideoWnd::AutoCloseMessageBox(const QString& text, const QString& caption, unsigned type) {
    // The box runs an event loop of its own, which is how a second request can arrive while the
    // first call is still in progress. It overwrites a request already waiting.
    if (g_bBoxShown) {
        g_waitingBox = {this, text, caption, type};
        return;
    }
    g_bBoxShown = true;
    ::AutoCloseMessageBox(text, caption, type, this, kMessageBoxSeconds);
    g_bBoxShown = false;
    // The slot is emptied as it is read, so the same request is not shown twice. The next box is
    // posted and not called directly, which lets this call return first and keeps a series of
    // boxes from nesting.
    if (const WAITING_BOX next = std::exchange(g_waitingBox, {}); next.cell)
        QMetaObject::invokeMethod(
            next.cell, [next] { next.cell->AutoCloseMessageBox(next.text, next.caption, next.type); },
            Qt::QueuedConnection);
}

// The box runs from the event loop, never inside its caller: a snapshot's
// caller (a menu command, the once-a-second walk of the channels) goes on
// at once and is not entered again by the box's own event loop.
void CVideoWnd::ShowCellMessage(const QString& text) {
    QMetaObject::invokeMethod(
        this, [this, text] { AutoCloseMessageBox(text, QApplication::applicationDisplayName(), MB_OK); },
        Qt::QueuedConnection);
}

void CVideoWnd::PlayCaptureSound() { m_host.PlaySound(m_strCaptureSound); }
