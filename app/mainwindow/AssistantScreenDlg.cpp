/*
 * Runs one assistant screen: it lays out the video area and the skinned button strip, and turns
 * button releases into actions on the selected cell, the pages, the talk link or the e-map. The
 * constructor builds the widgets; CreateModels must follow before pages are used, since the page
 * and patrol groups are null until then. Most page and cell calls go straight to m_pBackVideo.
 * Talk and audio first ask the main window and the other screens, through m_screens, whether they
 * are busy. Messages to the user leave through m_host.
 */
#include "app/mainwindow/AssistantScreenDlg.h"

#include "app/mainwindow/AssistantScreens.h"
#include "app/mainwindow/VideoAreaHost.h"
#include "app/startup/ZandrelApp.h"
#include "common/CurrentUser.h"
#include "common/IniFile.h"
#include "controls/LangWidgets.h"
#include "controls/MyFourButton.h"
#include "controls/Skin.h"
#include "controls/SkinLayout.h"
#include "model/SysParam.h"
#include "model/VexoLoopGroup.h"
#include "model/VexoPage.h"
#include "model/VexoPageGroup.h"
#include "video/BackVideo.h"
#include "video/BackVideoAssis.h"
#include "video/VideoChannel.h"
#include "video/VideoWnd.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

namespace {

// The talk pair lists the main screen first, the audio pair the other screens first: 888 and 891
// are about the main screen, 889 and 890 about another assistant screen.
constexpr unsigned kTextMainTalks = 888;
constexpr unsigned kTextOtherTalks = 889;
constexpr unsigned kTextOtherAudio = 890;
constexpr unsigned kTextMainAudio = 891;
constexpr unsigned kTextNoRight = 319;
// Index into g_CurUser.rights, tested before the e-map is switched.
constexpr int kEMapRight = 5;

// One row per tool button. An entry whose key is null has a null base too; its button is created
// but stays hidden, and the layout and visibility loops skip it.
struct ButtonEntry {
    unsigned id;
    const char* key; // [BUTTONINFO] key; null: no pictures
    // Stem of the picture file names. It can differ from the key: the talk button is placed by
    // "talkplay_assist" but drawn from "talk".
    const char* base;
    unsigned tooltip;
};

// In the order of creation.
constexpr ButtonEntry kButtons[] = {
    {CAssistantScreenDlg::kEMap, "emap_assist", "emap", 482},
    {CAssistantScreenDlg::kLayout1, "mode_1_assist", "mode1", 248},
    {CAssistantScreenDlg::kLayout4, "mode_4_assist", "mode4", 249},
    {CAssistantScreenDlg::kLayout6, "mode_6_assist", "mode6", 250},
    {CAssistantScreenDlg::kLayout8, "mode_8_assist", "mode8", 251},
    {CAssistantScreenDlg::kLayout9, "mode_9_assist", "mode9", 252},
    {CAssistantScreenDlg::kLayout16, "mode_16_assist", "mode16", 253},
    {CAssistantScreenDlg::kMoreLayouts, nullptr, nullptr, 616},
    {CAssistantScreenDlg::kFullScreen, "mode_full_assist", "modefull", 254},
    {CAssistantScreenDlg::kDisconnect, "dislink_assist", "dislink", 255},
    {CAssistantScreenDlg::kSnapshot, "capbmp_assist", "capbmp", 256},
    {CAssistantScreenDlg::kLocalRecord, "localrecv_assist", "localrecv", 257},
    {CAssistantScreenDlg::kRemoteRecord, "remoterecv_assist", "remoterecv", 258},
    {CAssistantScreenDlg::kAudio, "audioplay_assist", "audio", 259},
    {CAssistantScreenDlg::kTalk, "talkplay_assist", "talk", 260},
    {CAssistantScreenDlg::kMp3Talk, nullptr, nullptr, 489},
    {CAssistantScreenDlg::kPagePrev, "pageleft_assist", "page_left", 308},
    {CAssistantScreenDlg::kPageNext, "pageright_assist", "page_right", 309},
};

// Cell count of a layout button, or 0 for other buttons, which OnToolButton uses as "not a layout
// button". The ids are consecutive but the counts are not: 406 gives 4, 407 gives 6 and 408 gives
// 8.
int LayoutOfButton(unsigned id) {
    switch (id) {
    case CAssistantScreenDlg::kLayout1: return 1;
    case CAssistantScreenDlg::kLayout4: return 4;
    case CAssistantScreenDlg::kLayout6: return 6;
    case CAssistantScreenDlg::kLayout8: return 8;
    case CAssistantScreenDlg::kLayout9: return 9;
    case CAssistantScreenDlg::kLayout16: return 16;
    default: return 0;
    }
}

// The e-map button's pictures follow the language.
struct PictureNames {
    // File names without folder or extension; LayoutButtons adds ".BMP" and the skin folder.
    QString normal, pushed, disabled;
};
// Called for entries that have a base. "mode4" becomes "mode4", "mode4_push" and "mode4_dis"; the
// e-map button ignores its base and picks a set by language index, with 1 and 2 special and other
// values on the default set.
PictureNames PicturesOf(const ButtonEntry& entry, int language) {
    if (entry.id == CAssistantScreenDlg::kEMap) {
        if (language == 1)
            return {"emap_en_assist", "emap_en_push_assist", "emap_en_dis_assist"};
        // This set carries no "_assist" suffix, unlike the other two.
        if (language == 2)
            return {"emap_tra", "emap_tra_push", "emap_tra_dis"};
        return {"emap_assist", "emap_push_assist", "emap_dis_assist"};
    }
    const QString base = QString::fromLatin1(entry.base);
    return {base, base + "_push", base + "_dis"};
}

// The number of the monitor among the screens: the e-map pop-ups go full
// screen on it.
int DisplayOf(const QRect& monitor) {
    // Matches the whole geometry, position and size, so two monitors of equal size are told apart.
    // The result is -1 when no screen has exactly this rectangle.
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (int i = 0; i < screens.size(); ++i) {
        if (screens[i]->geometry() == monitor)
            return i;
    }
    return -1;
}

} // namespace

// m_monitor keeps the size alone, so the monitor's position is used here, for the window geometry
// and for the display number given to the e-map. The window has no parent and no frame, and covers
// the monitor.
CAssistantScreenDlg::CAssistantScreenDlg(CAssistantScreens& screens, int index, const QRect& monitor, int cellCount)
    : CMessageReceiver<QDialog>(nullptr, Qt::Window | Qt::FramelessWindowHint), m_screens(screens),
      m_nIndex(index), m_monitor(monitor.size()), m_host(*this, screens), m_talk(*this),
      m_emap(*this, false, CZandrelApp::GetLanguageIndex(), DisplayOf(monitor)) {
    // Qt does not clear the background for this widget, so paintEvent has to cover the whole area
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    TranslateDialog(kDialog, this);
    setGeometry(monitor);
    m_bWide = m_monitor.height() > 0 && static_cast<double>(m_monitor.width()) / m_monitor.height() > 1.5;
    m_pBackVideo = new CBackVideoAssis(m_host, cellCount, this);
    // The area starts at the window's own origin, not at the monitor's position. Integer division
    // rounds down: a height of 1080 gives 1012 rows of video.
    const QRect normal(0, 0, m_monitor.width(), m_monitor.height() * 15 / 16);
    m_pBackVideo->SetNormalRect(normal);
    m_pBackVideo->setGeometry(normal);
    m_pBackVideo->show();
    m_pBackVideo->ResetPages();
    CreateButtons();
    // Scaled once to the strip's size, so that painting just copies it; 1080 rows give a strip of
    // 67.
    m_hBackground = QPixmap(CSkin::File(QStringLiteral("backgroundassist.bmp")))
                        .scaled(m_monitor.width(), m_monitor.height() / 16);
}

// The video area is a child widget, which Qt would delete in the base class destructor, after the
// page and patrol groups held as members are gone. Deleting it here keeps the groups alive while
// the cells let go.
CAssistantScreenDlg::~CAssistantScreenDlg() {
    // Stop-only, so no talk can start here. The link is called directly because ToggleTalk would
    // refuse with a message while another screen talks.
    m_talk.Toggle(true, nullptr);
    // The cells let go of their channels before the pages go.
    delete m_pBackVideo;
    m_pBackVideo = nullptr;
}

QRect CAssistantScreenDlg::ScaledSkinRect(const QString& value, QSize monitor) {
    const std::array<int, 4> scaled = ScaleSkinRect(ParseSkinNumbers(value, 4), monitor);
    return QRect(scaled[0], scaled[1], scaled[2], scaled[3]);
}

QString CAssistantScreenDlg::LayoutFileFor(QSize monitor) {
    // The comparison is strict: 1920 x 1080 (1.78) is wide, while 1440 x 960 (exactly 1.5) and
    // 1280 x 1024 (1.25) use facepic.ini. A height of 0 counts as not wide, which avoids the
    // division.
    const bool wide = monitor.height() > 0 && static_cast<double>(monitor.width()) / monitor.height() > 1.5;
    return CSkin::File(wide ? QStringLiteral("facepic_pana.ini") : QStringLiteral("facepic.ini"));
}

// Null for an id that is not in the table and before CreateButtons has run, so the callers test
// the result.
CMyFourButton* CAssistantScreenDlg::ToolButton(unsigned id) const {
    const auto found = m_pButtons.find(id);
    return found == m_pButtons.end() ? nullptr : found->second;
}

void CAssistantScreenDlg::CreateButtons() {
    for (const ButtonEntry& entry : kButtons) {
        auto* button = new CMyFourButton();
        // The handler gets the id, the event and the key flags; the sender and position are
        // dropped.
        button->Create(entry.id, this, [this](unsigned id, int event, unsigned keyFlags, QWidget*, int, int) {
            OnToolButton(id, event, static_cast<int>(keyFlags));
        });
        button->setToolTip(GetLangString(entry.tooltip));
        // Buttons without a skin key have neither pictures nor a place, so they stay hidden.
        button->setVisible(entry.key != nullptr);
        m_pButtons[entry.id] = button;
    }
    LayoutButtons();
}

// Reads places and pictures from the skin, so it needs the buttons CreateButtons has put into
// m_pButtons.
void CAssistantScreenDlg::LayoutButtons() {
    CIniFile layout(LayoutFileFor(m_monitor));
    const int language = CZandrelApp::GetLanguageIndex();
    for (const ButtonEntry& entry : kButtons) {
        if (!entry.key)
            continue;
        // A key missing from the layout file falls back to a rectangle of zeros instead of
        // failing.
        const QRect place = ScaledSkinRect(
            layout.GetString(QStringLiteral("BUTTONINFO"), QString::fromLatin1(entry.key), QStringLiteral("0,0,0,0")),
            m_monitor);
        const PictureNames pictures = PicturesOf(entry, language);
        CMyFourButton* button = m_pButtons[entry.id];
        button->LoadBitmaps(CSkin::File(pictures.normal + ".BMP"), CSkin::File(pictures.pushed + ".BMP"), QString(),
                            CSkin::File(pictures.disabled + ".BMP"), place.width(), place.height());
        button->MoveTo(place.x(), place.y());
    }
    // Same lookup as for the buttons, but in the VIDEO_WND section; it places the e-map view and
    // tree, which stand in for the video area.
    const auto videoWndRect = [&](const char* key) {
        return ScaledSkinRect(
            layout.GetString(QStringLiteral("VIDEO_WND"), QString::fromLatin1(key), QStringLiteral("0,0,0,0")),
            m_monitor);
    };
    m_emap.Layout(videoWndRect("emapview_assist"), videoWndRect("emaptree_assist"));
}

void CAssistantScreenDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The black fill also covers what rounding leaves over: at 1080 rows the picture spans rows
    // 1012 to 1078, and row 1079 stays black.
    painter.fillRect(rect(), Qt::black);
    painter.drawPixmap(0, m_monitor.height() * 15 / 16, m_hBackground);
}

// Enter ends nothing here.
void CAssistantScreenDlg::keyPressEvent(QKeyEvent* event) {
    // QDialog would close on Escape and press the default button on Enter, so these keys stop
    // here. Other keys keep their normal handling.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

// ---- pages ------------------------------------------------------------------------------------

void CAssistantScreenDlg::CreateModels() {
    // The index and the view are set before Load, since each assistant screen has page and patrol
    // files of its own, numbered by index.
    m_pPageGroup = std::make_unique<CVexoPageGroup>();
    m_pPageGroup->m_nAssistIndex = m_nIndex;
    m_pPageGroup->m_pView = m_pBackVideo;
    m_pPageGroup->Load();
    m_pLoopGroup = std::make_unique<CVexoLoopGroup>();
    m_pLoopGroup->m_nAssistIndex = m_nIndex;
    m_pLoopGroup->Load();
    // The area gets plain pointers; the groups stay owned by this object.
    m_pBackVideo->SetPageGroup(m_pPageGroup.get());
    m_pBackVideo->SetLoopGroup(m_pLoopGroup.get());
    // Builds the area's page table from the loaded group, so it comes before PageCount is asked.
    RebuildPages(true);
    if (PageCount() > 0) {
        // The first page opens with the active cell stored for it, where ShowPage calls elsewhere
        // pass -1. With no pages nothing is shown.
        const int stored = m_pPageGroup->m_listPages.front()->m_nActiveCell;
        m_pBackVideo->ShowPage(0, stored, false);
    }
}

// Works on what the cells hold at the moment, so a page has to be shown first, as CreateModels
// does. Cells without a channel are passed over.
void CAssistantScreenDlg::OpenShownChannels() {
    for (int cell = 0; cell < m_pBackVideo->CellCount(); ++cell) {
        if (CVideoChannel* channel = m_pBackVideo->Cell(cell)->Channel())
            channel->OpenChannel(true, false);
    }
}

void CAssistantScreenDlg::RebuildPages(bool show) { m_pBackVideo->SyncScreenPages(show); }
void CAssistantScreenDlg::ResetPages() { m_pBackVideo->ResetPages(); }

void CAssistantScreenDlg::ReleaseAllCells() {
    for (int cell = 0; cell < m_pBackVideo->CellCount(); ++cell)
        m_pBackVideo->ReleaseCell(cell);
}

bool CAssistantScreenDlg::HoldsSelection() const { return m_pBackVideo->IsActiveScreen(); }
void CAssistantScreenDlg::HoldSelection() { m_pBackVideo->SetActiveScreen(); }
int CAssistantScreenDlg::CurrentPage() const { return m_pBackVideo->CurrentPage(); }
// The const and non-const pairs here and below answer two interfaces, IPreviewScreen and
// IAlarmScreen, which declare the same calls with different signatures. Both must give the same
// answer.
int CAssistantScreenDlg::CurrentPage() { return m_pBackVideo->CurrentPage(); }
int CAssistantScreenDlg::ActiveCell() const { return m_pBackVideo->GetActiveCellIndex(); }
int CAssistantScreenDlg::PageCount() const { return m_pBackVideo->PageCount(); }
void CAssistantScreenDlg::ShowPage(int page) { m_pBackVideo->ShowPage(page, -1, false); }
void CAssistantScreenDlg::SelectCell(int cell) { m_pBackVideo->SetActiveCell(cell); }
void CAssistantScreenDlg::SetActiveCell(int cell) { m_pBackVideo->SetActiveCell(cell); }
ICellView* CAssistantScreenDlg::SelectedCell() { return m_pBackVideo->SelectedCell(); }

int CAssistantScreenDlg::FindPageOfCamera(const CTermCamera* camera) const {
    return m_pBackVideo->FindPageOfCamera(camera);
}
int CAssistantScreenDlg::FindPageOfCamera(CTermCamera* camera) { return m_pBackVideo->FindPageOfCamera(camera); }
int CAssistantScreenDlg::FindCellOfCamera(const CTermCamera* camera) const {
    return m_pBackVideo->FindCellOfCamera(camera);
}
int CAssistantScreenDlg::FindCellOfCamera(CTermCamera* camera) { return m_pBackVideo->FindCellOfCamera(camera); }

bool CAssistantScreenDlg::Contains(const QPoint& global) const {
    // A hidden window keeps its geometry, so without the visibility test a drop could land on a
    // screen that is not shown.
    return isVisible() && frameGeometry().contains(global);
}

int CAssistantScreenDlg::HitTestCell(const QPoint& global) const { return m_pBackVideo->HitTestCell(global); }

// The page and cell are the caller's and passed by reference, so a caller can carry the position
// on from one camera to the next.
void CAssistantScreenDlg::PlaceCamera(CTermCamera* camera, int& page, int& cell) {
    m_pPageGroup->PlaceCamera(camera, page, cell, false);
}

void CAssistantScreenDlg::PlaceServerCameras(const CTermServer* server, int& page, int& cell) {
    m_pPageGroup->PlaceServerCameras(server, page, cell);
}

void CAssistantScreenDlg::PlaceGroupCameras(const CTermData* group, int& page, int& cell) {
    m_pPageGroup->PlaceGroupCameras(group, page, cell);
}

// The alarm variant starts at the current page and active cell and passes true as the last
// argument, where the preview variant passes false. The position is held in local variables and
// not reported back.
void CAssistantScreenDlg::PlaceCamera(CTermCamera* camera) {
    int page = CurrentPage();
    int cell = ActiveCell();
    m_pPageGroup->PlaceCamera(camera, page, cell, true);
}

// ---- selection, patrol, full screen ----------------------------------------------------------

void CAssistantScreenDlg::ClearCellSelection() { m_pBackVideo->ClearCellSelection(); }
bool CAssistantScreenDlg::IsPatrolling() const { return m_pBackVideo->IsLoopView(); }

// Ends the patrol before it enables the e-map button and the six layout buttons again. A button
// that does not exist is skipped.
void CAssistantScreenDlg::StopPatrol() {
    m_pBackVideo->EnableLoopView(false);
    for (unsigned id : {kEMap, kLayout1, kLayout4, kLayout6, kLayout8, kLayout9, kLayout16})
        if (CMyFourButton* button = ToolButton(id))
            button->setEnabled(true);
}

void CAssistantScreenDlg::ShowButtons(bool show) {
    for (const ButtonEntry& entry : kButtons) {
        if (entry.key)
            m_pButtons[entry.id]->setVisible(show);
    }
}

void CAssistantScreenDlg::ShowVideoButtons(bool show) {
    for (const ButtonEntry& entry : kButtons) {
        // The e-map button stays visible, because it is the way back from the e-map to the video
        // area.
        if (entry.key && entry.id != kEMap)
            m_pButtons[entry.id]->setVisible(show);
    }
}

// Passes the whole window rectangle, button strip included, which is why the buttons are hidden
// first. Leaving full screen shows them again.
void CAssistantScreenDlg::SetFullScreen(bool full, int layout) {
    ShowButtons(!full);
    m_pBackVideo->SetFullScreen(full, rect(), layout);
}

// Takes the active role for this screen, then clears the cell selection on the main screen and on
// the other assistant screens, so that one selection remains.
void CAssistantScreenDlg::MarkActiveScreen() {
    m_pBackVideo->SetActiveScreen();
    m_screens.MainArea().ClearCellSelection();
    m_screens.ClearSelections(this);
}

// ---- buttons ----------------------------------------------------------------------------------

void CAssistantScreenDlg::SetScreenLayout(int n) {
    if (PageCount() == 0)
        return;
    // -1 means that no page is shown; page 0 is opened so that the layout has a page to apply to.
    if (m_pBackVideo->CurrentPage() == -1)
        m_pBackVideo->ShowPage(0, -1, false);
    // A click on the layout already in use changes nothing.
    if (m_pBackVideo->GetPageLayout() != n)
        m_pBackVideo->SetLayout(n, -1);
}

void CAssistantScreenDlg::OnToolButton(unsigned id, int event, int) {
    // Acts on the release of the button; other button events are ignored.
    if (event != SKINBUTTON_UP)
        return;
    // Returns before MarkActiveScreen, so switching the audio leaves the active screen and the
    // selections as they are.
    if (id == kAudio) {
        ToggleAudio();
        return;
    }
    // Taken once for the branches below. A command that lacks the cell or channel it needs does
    // nothing, but the screen still becomes the active one.
    CVideoWnd* selected = m_pBackVideo->SelectedCell();
    CVideoChannel* channel = selected ? selected->Channel() : nullptr;
    if (id == kEMap) {
        // A layout result of 0 makes the next condition false, so the id goes on to the later
        // branches.
        OnEMap();
    } else if (const int layout = LayoutOfButton(id)) {
        SetScreenLayout(layout);
    } else if (id == kFullScreen) {
        if (PageCount() > 0)
            SetFullScreen(true, -1);
    } else if (id == kDisconnect && channel) {
        channel->OpenChannel(false, false);
    } else if (id == kSnapshot && selected) {
        selected->OnLocalSnapshot();
    } else if (id == kLocalRecord && selected && channel) {
        // Works as a switch: with no reason to record the recording is turned on, with one or more
        // it is turned off.
        selected->SetLocalRecord(channel->RecordReasons() == 0, 1);
    } else if (id == kRemoteRecord && selected && channel) {
        // Server record flags other than 0 mean that a recording runs, so the click stops it.
        if (channel->ServerRecordFlags())
            selected->OnRemoteRecordStop();
        else
            selected->OnRemoteRecordStart();
    } else if (id == kTalk) {
        ToggleTalk(false);
    } else if (id == kPagePrev) {
        m_pBackVideo->PagePrev();
    } else if (id == kPageNext) {
        m_pBackVideo->PageNext();
    }
    MarkActiveScreen();
}

// Switches between e-map and video area. The direction comes from m_emap.Shown(), so the button's
// checked state follows the map and does not decide.
void CAssistantScreenDlg::OnEMap() {
    if (!g_CurUser.rights[kEMapRight]) {
        m_host.ShowLangMessage(kTextNoRight);
        return;
    }
    // Full screen is left first, so that the video area is back in its normal place and the
    // buttons are visible before the swap.
    if (m_pBackVideo->IsFullScreen())
        SetFullScreen(false, -1);
    const bool show = !m_emap.Shown();
    if (show) {
        // Remembered before the area is hidden, to return to the same page afterwards.
        m_nSavedPage = m_pBackVideo->CurrentPage();
        m_pBackVideo->hide();
        m_emap.Show(true);
    } else {
        m_emap.Show(false);
        m_pBackVideo->show();
        // The page count may have changed while the map was up, and -1 was saved if no page was
        // shown; in both cases a number out of range is not shown.
        if (m_nSavedPage >= 0 && m_nSavedPage < PageCount())
            m_pBackVideo->ShowPage(m_nSavedPage, -1, false);
    }
    ShowVideoButtons(!show);
    if (CMyFourButton* button = ToolButton(kEMap))
        button->SetChecked(show);
    update();
}

bool CAssistantScreenDlg::OnMessage(CMessageEvent& message) { return m_emap.OnMessage(message); }

// Refuses, with a message, while the main screen or another assistant screen plays audio.
// Otherwise the button holds the state: it is flipped first, and the new state goes to the video
// area.
void CAssistantScreenDlg::ToggleAudio() {
    if (m_screens.MainHost().AudioOn()) {
        m_host.ShowLangMessage(kTextMainAudio);
    } else if (m_screens.AnyAudio(this)) {
        m_host.ShowLangMessage(kTextOtherAudio);
    } else if (CMyFourButton* button = ToolButton(kAudio)) {
        button->SetChecked(!button->IsChecked());
        m_pBackVideo->SetAudioCell(button->IsChecked());
    }
}

// ---- talk -------------------------------------------------------------------------------------

void CAssistantScreenDlg::ToggleTalk(bool stopOnly) {
    if (m_screens.MainHost().Talks()) {
        m_host.ShowLangMessage(kTextMainTalks);
        return;
    }
    if (m_screens.AnyTalks(this)) {
        m_host.ShowLangMessage(kTextOtherTalks);
        return;
    }
    CVideoWnd* selected = m_pBackVideo->SelectedCell();
    m_talk.Toggle(stopOnly, selected ? selected->Channel() : nullptr);
}

void CAssistantScreenDlg::ResetTalkState() { m_talk.Reset(); }

namespace {
// The assistant cell that shows the channel, or null when it has none or the cell is of another
// type. The talk callbacks below then leave the icons alone.
CVideoWnd* AssistCellOf(CVideoChannel& channel) { return dynamic_cast<CVideoWnd*>(channel.AssistCell()); }
} // namespace

void CAssistantScreenDlg::BlinkTalkIcon(CVideoChannel& channel, bool on) {
    if (CVideoWnd* cell = AssistCellOf(channel))
        cell->BlinkTalkIcon(on);
}

void CAssistantScreenDlg::ShowTalkIcon(CVideoChannel& channel, bool on, bool withDevice) {
    if (CVideoWnd* cell = AssistCellOf(channel))
        cell->ShowTalkIcon(on, withDevice ? 1 : 0);
}

void CAssistantScreenDlg::SetTalkButton(bool pressed) {
    if (CMyFourButton* button = ToolButton(kTalk))
        button->SetChecked(pressed);
}

void CAssistantScreenDlg::ShowTalkError(int code) { m_host.ShowLangMessage(CTalkLink::ErrorText(code)); }

// Starting a talk also turns the audio on if the AUDIO parameter is set. The button is set, not
// flipped, so audio that is already on stays on.
void CAssistantScreenDlg::OnTalkOpened() {
    if (!g_pSysParam || !g_pSysParam->AUDIO)
        return;
    if (CMyFourButton* button = ToolButton(kAudio))
        button->SetChecked(true);
    m_pBackVideo->SetAudioCell(true);
}

// Device 0 for a channel shown in an assistant cell, -1 for one that is not.
int CAssistantScreenDlg::AudioDeviceOf(CVideoChannel& channel) { return AssistCellOf(channel) ? 0 : -1; }
