#pragma once

#include "app/mainwindow/ScreenEMap.h"
#include "emap_ptz/EMapMarks.h"

#include <functional>

// The main screen's e-map: its tree panel and run-time view (placed from
// the skin's "emaptree" and "emapview", the view carrying the "emap_edit"
// key), the alarm marks the channels write and the editor run over it.
// GUI thread.
class CMainEMap : public CScreenEMap {
public:
    // openEditor: the editor command (32782), asked for by the edit key.
    CMainEMap(QWidget& window, int languageIndex, std::function<void()> openEditor);

    IEMapMarks& Marks() { return m_marks; }

    // The skin's places of the view ("emapview"), the panel ("emaptree") and
    // the edit key ("emap_edit"), in window coordinates.
    void Layout(const QRect& view, const QRect& tree, const QRect& editKey);
    // While the editor runs alarms pop nothing up.
    bool Editing() const { return m_bEditing; }
    void SetEditing(bool editing) { m_bEditing = editing; }
    // The e-map editor, modal over the window.
    void RunEditor();

private:
    CEMapMarks m_marks;
    bool m_bEditing = false;
};
