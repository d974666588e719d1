#pragma once

#include "common/MessageReceiver.h"
#include "controls/PictureLoader.h"
#include "emap_ptz/EMapPicture.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

class CDragBtn;
class CEMapCanvasButton;
class CEMapDevBtn;
class CEMapSubTermBtn;
class CVexoEMapDev;
class CVexoEMapGroup;
class CVexoEMapTerm;

// The canvas on which one map is drawn: its picture at natural size, an
// icon per item and a link per sub-map. In the run-time view (edit mode
// off) icons of items in alarm blink once a second; in the editor icons and
// links can be dragged, and RemoveButtons writes their places back into
// the model. Double clicks post WM_EMAP_ACTIVATE with the item or sub-map
// (as an EMAP_REF) to the activation target. The main screen's canvas also
// carries the "emap_edit" key. The buttons point into the model: the owner
// removes them before the model changes under them. GUI thread.
class CDlgMapEditShow : public CMessageReceiver<QWidget> {
    Q_OBJECT
public:
    static constexpr int kDialog = 205;
    static constexpr unsigned kEditKeyText = 908;

    // languageIndex 1 (English) takes the key's English pictures.
    CDlgMapEditShow(bool editMode, bool showEditKey, int languageIndex = 0, QWidget* parent = nullptr);
    ~CDlgMapEditShow() override;

    // The picture shown while no map is (run-time view).
    void SetBackground(const QString& path);
    // Shows the map; false, with an empty canvas, when its picture cannot
    // be read.
    bool ShowTerm(CVexoEMapTerm& map, const CVexoEMapGroup& group);
    void AddDevButton(CVexoEMapDev& item);
    void AddMapLink(CVexoEMapTerm& subMap);
    // Nothing when the item has no icon here.
    void RemoveDevButton(const CVexoEMapDev& item);
    // Every icon and link gone (in edit mode their places written back first).
    void RemoveButtons();
    void ClearSelection();
    void SelectDevice(const CVexoEMapDev& item);

    // Receives WM_EMAP_ACTIVATE.
    void SetActivateTarget(QObject* target) { m_target = target; }
    // An icon was pressed: the tree selects the same item.
    void SetItemSelected(std::function<void(CVexoEMapDev&)> selected) { m_itemSelected = std::move(selected); }
    // A click on the edit key (main screen only).
    void SetOpenEditor(std::function<void()> open) { m_openEditor = std::move(open); }
    // The edit key's skin place in main-window coordinates.
    void SetEditKeyPlace(const QRect& place, const QWidget* mainWindow);

    const std::vector<CEMapDevBtn*>& Icons() const { return m_icons; }
    const std::vector<CEMapSubTermBtn*>& Links() const { return m_links; }
    CEMapDevBtn* IconOf(const CVexoEMapDev& item) const;
    CDragBtn* EditKey() const { return m_editKey; }
    QSize MapSize() const { return m_mapSize; }
    // One blink tick (the timer's work).
    void Blink();

protected:
    // WM_RELOAD_LANGUAGE: translated, the edit key made again with its
    // translated caption.
    bool OnMessage(CMessageEvent& message) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void CreateEditKey();
    void OnIconEvent(CEMapCanvasButton& button, int event);
    void OnLinkEvent(CEMapCanvasButton& button, int event);

    bool m_bEditMode;
    bool m_bShowEditKey;
    int m_nLanguage;
    CPictureLoader m_background;
    CEMapPicture m_picture;
    const CVexoEMapGroup* m_group = nullptr;
    bool m_bMapShown = false;
    QSize m_mapSize;
    std::vector<CEMapDevBtn*> m_icons;
    std::vector<CEMapSubTermBtn*> m_links;
    CDragBtn* m_editKey = nullptr;
    QRect m_editKeyPlace;
    const QWidget* m_mainWindow = nullptr;
    QTimer m_blinkTimer;
    QPointer<QObject> m_target;
    std::function<void(CVexoEMapDev&)> m_itemSelected;
    std::function<void()> m_openEditor;
};
