#pragma once

#include "tvwall/DecorederView.h"
#include "tvwall/DlgDecorderBk.h"
#include "video/TvWallLinkRule.h"

#include <QPointer>
#include <QRect>

#include <functional>
#include <vector>

class CTermCamera;
class QObject;
class QPoint;
class QWidget;

// The main window's TV wall: the live wall panel and the preview pane,
// created hidden after the login when the TV-wall switch is on and
// destroyed before the decoder model goes; entering the wall shows them
// over the video area. Drops of tree cameras, the tree selection and the
// alarm linkage reach the wall through here. GUI thread.
class CTvWallHost {
public:
    static constexpr int kSettingsCommand = 42899;
    static constexpr int kEnterCommand = 32898;

    struct PARTS {
        QWidget& window;
        // The main window's current tree camera, or null.
        std::function<CTermCamera*()> selectedCamera;
        std::function<void()> toggleSideTab;
    };

    explicit CTvWallHost(PARTS parts);
    ~CTvWallHost();

    // Nothing without the TV-wall switch.
    void Create(bool tvWall);
    void Release();
    CDlgDecorderBk* Panel() const { return m_panel; }
    CDecorederView* Pane() const { return m_pane; }

    // Shows the wall over the area (window coordinates) and the pane beside it.
    void Enter(const QRect& area, int interfaceStyle);
    void Leave();
    bool Shown() const;
    // The wall's canvas while it is shown, else null.
    CDlgTVwall* ShownCanvas() const;
    // Menu 42899: the TV-wall settings dialog.
    void RunSettings();
    // A tree camera released at a global point: on the pane it is previewed,
    // on the shown wall it is decoded; false when neither took it.
    bool DropCamera(CTermCamera* camera, const QPoint& global);
    bool OverPane(const QPoint& global) const;
    // The tree's current item became the pane's camera.
    void SyncTreeSelection();
    // The device tree is about to be replaced: the pane closes its stream
    // and lets go of its camera.
    void LetGoOfTree();
    // The PTZ auto flag of the wall's selected pane (0 without a wall).
    int SelectedPtzFlag() const;
    void StopServerChannels(const QString& serverName);

    // The alarm linkage's receiver and rules; none without the panel.
    QObject* AlarmWindow() const;
    std::vector<TVWALL_LINK_RULE> AlarmRules() const;

private:
    PARTS m_parts;
    QPointer<CDlgDecorderBk> m_panel;
    QPointer<CDecorederView> m_pane;
};
