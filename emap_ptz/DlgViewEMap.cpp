/*
 * Hosts one map canvas in a scroll area and owns the camera pop-ups opened from the map's items.
 * m_current decides the canvas size: with a map the canvas has the map's size and scrolls, without
 * one it fills the viewport. The two open methods look for a pop-up of the same camera before
 * creating one, and RemovePopup or CloseAllPopups destroys them.
 */
#include "emap_ptz/DlgViewEMap.h"

#include "controls/LangWidgets.h"
#include "controls/LangNumbers.h"
#include "controls/Skin.h"
#include "common/MessageEvent.h"
#include "emap_ptz/DlgMapEditShow.h"
#include "emap_ptz/EMapMessages.h"
#include "emap_ptz/EMapViewRules.h"
#include "emap_ptz/VexoEMapDev.h"
#include "emap_ptz/VexoEMapGroup.h"
#include "model/TermServer.h"

#include <QResizeEvent>

namespace {
// Null when the item has no server or the server does not find the number; the open methods then
// do nothing.
CTermCamera* CameraOf(const CVexoEMapDev& item)
{
    return item.m_pServer ? item.m_pServer->FindCamera(item.m_nNumber) : nullptr;
}
} // namespace

CDlgViewEMap::CDlgViewEMap(bool editMode, bool showEditKey, int languageIndex, QWidget* host)
    : CMessageReceiver<QScrollArea>(host), m_host(host), m_canvas(new CDlgMapEditShow(editMode, showEditKey, languageIndex))
{
    LangNumbers::SetDialogNumber(this, kDialog);
    TranslateDialog(kDialog, this);
    setFrameShape(QFrame::Box);
    // The canvas size is set by ShowTerm and FitCanvas; a resizable widget would be stretched by
    // the scroll area instead.
    setWidgetResizable(false);
    setWidget(m_canvas);
    m_canvas->SetActivateTarget(host);
    if (!editMode)
        m_canvas->SetBackground(CSkin::File(QStringLiteral("emapview.bmp")));
    ClearMap();
}

CDlgViewEMap::~CDlgViewEMap()
{
    CloseAllPopups();
}

// Maps are compared by address. The old map is cleared before loading, and m_current is set only
// after success, so a failure leaves an empty view.
bool CDlgViewEMap::ShowTerm(CVexoEMapTerm& map)
{
    if (&map == m_current)
        return true;
    ClearMap();
    if (!g_pEMapGroup || !m_canvas->ShowTerm(map, *g_pEMapGroup))
        return false;
    m_canvas->resize(m_canvas->MapSize());
    m_current = &map;
    return true;
}

void CDlgViewEMap::ClearMap()
{
    m_canvas->RemoveButtons();
    m_current = nullptr;
    FitCanvas();
}

void CDlgViewEMap::MoveView(const QRect& place)
{
    setGeometry(place);
    if (!m_current)
        FitCanvas();
}

void CDlgViewEMap::FitCanvas()
{
    m_canvas->resize(viewport()->size());
}

bool CDlgViewEMap::OnMessage(CMessageEvent& message)
{
    if (message.Message() != WM_RELOAD_LANGUAGE)
        return false;
    TranslateDialog(kDialog, this);
    PostMessage(m_canvas, WM_RELOAD_LANGUAGE);
    for (const auto& popup : m_popups)
        PostMessage(popup.get(), WM_RELOAD_LANGUAGE);
    return true;
}

void CDlgViewEMap::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    if (!m_current)
        FitCanvas();
}

CDlgEMapWnd* CDlgViewEMap::PopupOfCamera(const CVexoEMapDev& item) const
{
    for (const auto& popup : m_popups) {
        if (EMapViewRules::SameCamera(popup->Item(), item))
            return popup.get();
    }
    return nullptr;
}

CDlgEMapWnd* CDlgViewEMap::OpenPopup(CVexoEMapDev& item)
{
    CTermCamera* camera = CameraOf(item);
    if (!camera)
        return nullptr;
    // The number grows with each pop-up and is not reused in this view, so a late closing message
    // cannot hit a newer window.
    auto popup = std::make_unique<CDlgEMapWnd>(
        item, *camera, CDlgEMapWnd::OPTIONS{m_nNextPopup++, false, m_nDisplay}, m_host);
    popup->show();
    if (m_host) {
        // The window frame counts in frameGeometry only once the window is shown, so centring on
        // the host comes after show.
        QRect frame = popup->frameGeometry();
        frame.moveCenter(m_host->mapToGlobal(m_host->rect().center()));
        popup->move(frame.topLeft());
    }
    // The vector holds pointers, so the returned address stays valid when it grows, until the
    // pop-up is removed.
    return m_popups.emplace_back(std::move(popup)).get();
}

void CDlgViewEMap::OpenCameraWnd(CVexoEMapDev& item)
{
    if (!CameraOf(item))
        return;
    if (CDlgEMapWnd* open = PopupOfCamera(item)) {
        open->activateWindow();
        open->raise();
        return;
    }
    OpenPopup(item);
}

void CDlgViewEMap::OpenPresetWnd(CVexoEMapDev& item)
{
    if (!CameraOf(item))
        return;
    if (CDlgEMapWnd* open = PopupOfCamera(item)) {
        open->activateWindow();
        open->GotoPreset(item.m_nPreset);
        // The open pop-up may have been created for another item of the same camera, so it takes
        // over this one. A new pop-up gets its item in the constructor.
        open->SetItem(item);
        open->SetPresetNumber(item.m_nPreset);
        return;
    }
    if (CDlgEMapWnd* popup = OpenPopup(item))
        popup->GotoPreset(item.m_nPreset);
}

void CDlgViewEMap::RemovePopup(int id)
{
    // Destroys the window at once; a number that matches none changes nothing.
    std::erase_if(m_popups, [id](const auto& popup) { return popup->Id() == id; });
}

void CDlgViewEMap::CloseAllPopups()
{
    m_popups.clear();
}
