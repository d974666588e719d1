#pragma once

#include "common/MessageReceiver.h"
#include "emap_ptz/DlgEditMapDevShow.h"

#include <QDialog>

#include <functional>
#include <memory>

class CDlgEMapWnd;
class CDlgViewEMap;
class CMyTreeCtrl;
class CVexoEMapDev;
class CVexoEMapTerm;
class QTreeWidgetItem;

// The e-map editor ("编辑电子地图"): a modal full-screen dialog with the map
// tree on the left and the map in edit mode on the right. The context menu
// of the tree carries every command; the model (g_pEMapGroup) is changed in
// place and saved when the editor closes, however it closes. The other
// views have let go of the model before it opens. GUI thread.
class CDlgEditEMap : public CMessageReceiver<QDialog> {
    Q_OBJECT
public:
    static constexpr int kDialog = 202;
    static constexpr int kMenu = 204;
    static constexpr int kTree = 1117;

    explicit CDlgEditEMap(QWidget* parent = nullptr);
    ~CDlgEditEMap() override;

    CMyTreeCtrl& Tree() const { return *m_tree; }
    CDlgViewEMap& View() const { return *m_view; }
    CDlgEMapWnd* PresetPopup() const { return m_presetPopup.get(); }

    // The commands the context menu offers over the selected item.
    std::vector<int> OfferedCommands() const;
    // Runs a command of menu 204 over the selected item (the menu's choice).
    void RunCommand(int command);

    // Replaceable for tests: the Yes/No question (true for Yes), the
    // picture file chosen for a map (empty: cancelled) and the devices
    // picked (the picker dialog by default).
    std::function<bool(unsigned textId)> m_ask;
    std::function<QString()> m_chooseBitmap;
    std::function<std::vector<CDlgEditMapDevShow::PICKED>(int type)> m_pickDevices;

public slots:
    void done(int result) override;

protected:
    bool OnMessage(CMessageEvent& message) override;

private:
    void OnContextMenu(const QPoint& at);
    void OnSelectionChanged();
    void OnItemRenamed(QTreeWidgetItem* item);
    void AddMap();
    void AddSubMap(QTreeWidgetItem& mapItem, CVexoEMapTerm& map);
    void AddDevices(QTreeWidgetItem& mapItem, CVexoEMapTerm& map, int type);
    void AddPreset(CVexoEMapDev& camera);
    void PlacePreset(CDlgEMapWnd& popup, int preset);
    void LoadBitmap(CVexoEMapTerm& map);
    void DeleteDevice(CVexoEMapDev& device);
    void DeleteMap(QTreeWidgetItem& item, CVexoEMapTerm& map);
    void Rename(QTreeWidgetItem& item);
    QString NextName(unsigned textId);

    CMyTreeCtrl* m_tree;
    CDlgViewEMap* m_view;
    std::unique_ptr<CDlgEMapWnd> m_presetPopup;
    int m_nNameCounter = 1;
    int m_nNextPopup = 1;
    bool m_bRenaming = false;
    bool m_bSaved = false;
};
