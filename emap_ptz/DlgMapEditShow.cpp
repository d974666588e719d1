/*
 * Shows one map with its device icons and sub-map links, and turns presses on them into selection
 * changes and posted activation messages. ShowTerm clears the old buttons, loads the picture,
 * takes its size as the canvas size and then builds a button per device and per sub-map. Each
 * button gets a callback that leads back to OnIconEvent or OnLinkEvent. m_icons and m_links are
 * the lists that blinking, selection and removal walk, so a deleted button must also leave its
 * list.
 */
#include "emap_ptz/DlgMapEditShow.h"

#include "controls/LangWidgets.h"
#include "controls/LangNumbers.h"
#include "common/MessageEvent.h"
#include "controls/Skin.h"
#include "emap_ptz/DragBtn.h"
#include "emap_ptz/EMapCanvasRules.h"
#include "emap_ptz/EMapDevBtn.h"
#include "emap_ptz/EMapMessages.h"
#include "emap_ptz/EMapRef.h"
#include "emap_ptz/EMapSubTermBtn.h"
#include "emap_ptz/EMapViewRules.h"
#include "emap_ptz/VexoEMapGroup.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kEnglish = 1;

// The two flags add independent parts to the name: English and pushed gives emap_edit_en_push.bmp,
// neither gives emap_edit.bmp.
QString EditKeyFile(bool english, bool pushed)
{
    return CSkin::File(QStringLiteral("emap_edit%1%2.bmp")
                           .arg(english ? QStringLiteral("_en") : QString(),
                                pushed ? QStringLiteral("_push") : QString()));
}
} // namespace

CDlgMapEditShow::CDlgMapEditShow(bool editMode, bool showEditKey, int languageIndex, QWidget* parent)
    : CMessageReceiver<QWidget>(parent), m_bEditMode(editMode), m_bShowEditKey(showEditKey), m_nLanguage(languageIndex)
{
    LangNumbers::SetDialogNumber(this, kDialog);
    TranslateDialog(kDialog, this);
    m_blinkTimer.setInterval(EMapCanvasRules::kBlinkMs);
    connect(&m_blinkTimer, &QTimer::timeout, this, &CDlgMapEditShow::Blink);
    CreateEditKey();
}

// The buttons hold no model data past this point: owners remove them while
// the model still exists.
CDlgMapEditShow::~CDlgMapEditShow() = default;

void CDlgMapEditShow::SetBackground(const QString& path)
{
    m_background.Free();
    m_background.Load(path);
    update();
}

// Runs again after each successful ShowTerm and on a language reload, so it replaces the old key
// instead of updating it.
void CDlgMapEditShow::CreateEditKey()
{
    // Without the key m_editKey stays null, which is why its other users test it first.
    if (!m_bShowEditKey)
        return;
    delete m_editKey;
    // m_openEditor is looked up at click time, so SetOpenEditor may come after the key is built.
    m_editKey = new CDragBtn(GetLangString(kEditKeyText), this, [this](int event) {
        if (event == CDragBtn::kClicked && m_openEditor)
            m_openEditor();
    });
    const bool english = m_nLanguage == kEnglish;
    m_editKey->LoadBitmaps(EditKeyFile(english, false), EditKeyFile(english, true));
    // The constructor's call finds no place yet; SetEditKeyPlace stores it, and later rebuilds
    // take it from here.
    if (!m_editKeyPlace.isEmpty())
        m_editKey->SetPosition(m_editKeyPlace, m_mainWindow);
    m_editKey->SetDragLimits(m_mapSize);
    m_editKey->show();
}

void CDlgMapEditShow::SetEditKeyPlace(const QRect& place, const QWidget* mainWindow)
{
    m_editKeyPlace = place;
    m_mainWindow = mainWindow;
    if (m_editKey)
        m_editKey->SetPosition(place, mainWindow);
}

bool CDlgMapEditShow::ShowTerm(CVexoEMapTerm& map, const CVexoEMapGroup& group)
{
    // The old buttons refer to the previous map's items. This call also resets the size and the
    // shown flag, so the early return below leaves no half-shown map.
    RemoveButtons();
    m_group = &group;
    if (!m_picture.Load(map) || !m_picture.IsLoaded())
        return false;
    m_bMapShown = true;
    // Must be set before the buttons are built, since their constructors take the size.
    m_mapSize = m_picture.Size();
    update();
    for (const auto& item : map.m_listDevices)
        AddDevButton(*item);
    for (const auto& sub : map.m_listSubMaps)
        AddMapLink(*sub);
    m_blinkTimer.stop();
    if (!m_bEditMode)
        m_blinkTimer.start();
    // A new child widget is stacked on top, so building the key last puts it above the icons and
    // links, with drag limits for the new map.
    CreateEditKey();
    return true;
}

void CDlgMapEditShow::AddDevButton(CVexoEMapDev& item)
{
    auto* icon = new CEMapDevBtn(item, this, m_mapSize, m_bEditMode,
                                 [this](CEMapCanvasButton& button, int event) { OnIconEvent(button, event); });
    icon->show();
    m_icons.push_back(icon);
    // The new icon was stacked above the key and could cover it.
    if (m_editKey)
        m_editKey->raise();
}

void CDlgMapEditShow::AddMapLink(CVexoEMapTerm& subMap)
{
    auto* link = new CEMapSubTermBtn(subMap, this, m_mapSize, m_bEditMode,
                                     [this](CEMapCanvasButton& button, int event) { OnLinkEvent(button, event); });
    link->show();
    m_links.push_back(link);
}

// Items are matched by address, not by content: an equal copy of an item finds no icon.
CEMapDevBtn* CDlgMapEditShow::IconOf(const CVexoEMapDev& item) const
{
    for (CEMapDevBtn* icon : m_icons) {
        if (&icon->Item() == &item)
            return icon;
    }
    return nullptr;
}

// Unlike RemoveButtons, this does not write a dragged place back into the item.
void CDlgMapEditShow::RemoveDevButton(const CVexoEMapDev& item)
{
    CEMapDevBtn* icon = IconOf(item);
    if (!icon)
        return;
    std::erase(m_icons, icon);
    delete icon;
}

void CDlgMapEditShow::RemoveButtons()
{
    m_blinkTimer.stop();
    for (CEMapDevBtn* icon : m_icons) {
        // The place has to be written back before the button that holds it is deleted.
        if (icon->IsDraggable())
            icon->WriteBack();
        delete icon;
    }
    for (CEMapSubTermBtn* link : m_links) {
        if (link->IsDraggable())
            link->WriteBack();
        delete link;
    }
    m_icons.clear();
    m_links.clear();
    m_picture = CEMapPicture();
    m_bMapShown = false;
    m_mapSize = QSize();
    update();
}

void CDlgMapEditShow::ClearSelection()
{
    for (CEMapDevBtn* icon : m_icons)
        icon->SetSelected(false);
    for (CEMapSubTermBtn* link : m_links)
        link->SetSelected(false);
}

// Adds to the selection; call ClearSelection first to have this icon alone selected.
void CDlgMapEditShow::SelectDevice(const CVexoEMapDev& item)
{
    if (CEMapDevBtn* icon = IconOf(item))
        icon->SetSelected(true);
}

void CDlgMapEditShow::Blink()
{
    for (CEMapDevBtn* icon : m_icons) {
        const CVexoEMapDev& item = icon->Item();
        // Type and alarm state are read from the item at each tick, so a changed alarm needs no
        // call to the canvas.
        icon->SetPushed(EMapCanvasRules::NextPushed(item.m_nType, item.m_nAlarmState, icon->IsPushed()));
    }
}

void CDlgMapEditShow::OnIconEvent(CEMapCanvasButton& button, int event)
{
    // The cast holds because AddDevButton gives this callback to CEMapDevBtn objects only.
    auto& icon = static_cast<CEMapDevBtn&>(button);
    if (event == CEMapCanvasButton::kPressed) {
        // Pressing an icon that is already selected keeps the group: with A and B selected, a
        // press on A keeps both, while a press on C clears both.
        if (!icon.IsSelected())
            ClearSelection();
        if (m_itemSelected)
            m_itemSelected(icon.Item());
    } else if (event == CEMapCanvasButton::kDoubleClick) {
        ClearSelection();
        // The reference travels in a unique_ptr, so its ownership passes on with the message.
        PostMessage(m_target, WM_EMAP_ACTIVATE, 0, EMapViewRules::kFromIcon,
                    std::make_unique<EMAP_REF>(EMAP_REF::Of(icon.Item())));
    }
}

void CDlgMapEditShow::OnLinkEvent(CEMapCanvasButton& button, int event)
{
    auto& link = static_cast<CEMapSubTermBtn&>(button);
    // A press on a selected link fails both tests and changes nothing. A double click needs
    // m_group, because the reference to a sub-map is made from the link and its group.
    if (event == CEMapCanvasButton::kPressed && !link.IsSelected())
        ClearSelection();
    else if (event == CEMapCanvasButton::kDoubleClick && m_group)
        PostMessage(m_target, WM_EMAP_ACTIVATE, 0, EMapViewRules::kFromLink,
                    std::make_unique<EMAP_REF>(EMAP_REF::Of(link.SubMap(), *m_group)));
}

bool CDlgMapEditShow::OnMessage(CMessageEvent& message)
{
    if (message.Message() != WM_RELOAD_LANGUAGE)
        return false;
    TranslateDialog(kDialog, this);
    // The caption is fetched while the key is built, so a new language needs a new key;
    // m_nLanguage, and with it the choice of pictures, stays as constructed.
    CreateEditKey();
    return true;
}

void CDlgMapEditShow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_bMapShown)
        m_picture.Draw(&painter, QRect(QPoint(0, 0), m_mapSize));
    else if (m_background.IsLoaded())
        m_background.Draw(&painter, rect());
}

void CDlgMapEditShow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        ClearSelection();
    QWidget::mousePressEvent(event);
}
