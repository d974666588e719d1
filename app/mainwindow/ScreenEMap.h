#pragma once

class CDlgEMapTree;
class CDlgViewEMap;
class CMessageEvent;
class CVexoEMapDev;
class QRect;
class QWidget;

// One screen's e-map (the main window's or an assistant screen's): its
// tree panel and run-time view, children of the screen's window, which
// hands them the e-map messages it receives. GUI thread.
class CScreenEMap {
public:
    // showEditKey: the view carries the "emap_edit" key (main screen);
    // display: the monitor the pop-ups go full screen on (-1: their own).
    CScreenEMap(QWidget& window, bool showEditKey, int languageIndex, int display = -1);
    ~CScreenEMap();
    CScreenEMap(const CScreenEMap&) = delete;
    CScreenEMap& operator=(const CScreenEMap&) = delete;

    CDlgEMapTree& Tree() const { return *m_tree; }
    CDlgViewEMap& View() const { return *m_view; }

    // The view's and the panel's places, in window coordinates.
    void Layout(const QRect& view, const QRect& tree);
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
    // The camera item selected and its pop-up opened.
    void PopupDevice(CVexoEMapDev* item);

protected:
    QWidget& m_window;

private:
    CDlgViewEMap* m_view;
    CDlgEMapTree* m_tree;
};
