#pragma once

#include "emap_ptz/EMapMarks.h"

#include <functional>
#include <memory>

class CDlgEMapTree;
class CDlgViewEMap;
class CMessageEvent;
class CVexoEMapDev;
class QRect;
class QWidget;

// The main screen's e-map: its tree panel and run-time view (placed from
// the skin's "emaptree" and "emapview", the view carrying the "emap_edit"
// key), the alarm marks the channels write, the editor run over it and the
// e-map messages of the main window. GUI thread.
class CMainEMap {
public:
    // openEditor: the editor command (32782), asked for by the edit key.
    CMainEMap(QWidget& window, int languageIndex, std::function<void()> openEditor);
    ~CMainEMap();
    CMainEMap(const CMainEMap&) = delete;
    CMainEMap& operator=(const CMainEMap&) = delete;

    CDlgEMapTree& Tree() const { return *m_tree; }
    CDlgViewEMap& View() const { return *m_view; }
    IEMapMarks& Marks() { return m_marks; }

    // The skin's places of the view ("emapview"), the panel ("emaptree") and
    // the edit key ("emap_edit"), in window coordinates.
    void Layout(const QRect& view, const QRect& tree, const QRect& editKey);
    // WM_EMAP_ACTIVATE and WM_EMAP_WND_CLOSED; false for other messages.
    bool OnMessage(CMessageEvent& message);

    bool Shown() const;
    void Show(bool show);
    // Pop-ups closed and the map cleared: nothing of the view points into
    // the model or the device tree.
    void ClearView();
    // The tree rebuilt from the model.
    void ReloadTree();
    // Before the model goes: the view cleared and the tree emptied.
    void Release();
    void SelectFirstRoot();
    // While the editor runs alarms pop nothing up.
    bool Editing() const { return m_bEditing; }
    void SetEditing(bool editing) { m_bEditing = editing; }
    // The e-map editor, modal over the window.
    void RunEditor();
    // The alarm road: the camera item selected and its pop-up opened.
    void PopupDevice(CVexoEMapDev* item);

private:
    QWidget& m_window;
    CEMapMarks m_marks;
    CDlgViewEMap* m_view;
    CDlgEMapTree* m_tree;
    bool m_bEditing = false;
};
