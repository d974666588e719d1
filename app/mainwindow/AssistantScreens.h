#pragma once

#include <QPoint>
#include <QRect>

#include <memory>
#include <vector>

class CAssistantScreenDlg;
class CBackVideo;
class CVexoPageGroup;
class CVideoAreaHost;
class CVideoChannel;
class CVideoWnd;
class IAlarmScreen;
class IAssistantScreen;
class IPreviewScreen;

// The assistant screens of the main window: one per monitor besides the
// primary one, at most three (the page files pageviewassist1-3.cfg and
// loopviewassist1-3.cfg), created hidden at start-up, given their page and
// patrol groups after the login, shown as the parameters ask, and saved
// and destroyed at exit. Also what one screen needs of the others (drops,
// selections, the one talk and the one audio at a time). GUI thread only.
class CAssistantScreens {
public:
    static constexpr int kMaxScreens = 3;

    CAssistantScreens(CVideoAreaHost& mainHost, CBackVideo& mainArea);
    ~CAssistantScreens();

    // The monitors other than the primary one (and not at 0, 0), in order,
    // at most kMaxScreens.
    static std::vector<QRect> AssistantMonitors();

    // Creates the screens, hidden, over their monitors; m_nScreenCount
    // becomes the monitor count.
    void Create(int cellCount);
    int ScreenCount() const { return m_nScreenCount; }
    const std::vector<CAssistantScreenDlg*>& Screens() const { return m_pAssistScreens; }
    // After the login: each screen's page and patrol groups read and its
    // first page shown.
    void CreateModels();
    // The channels of the cameras the screens' current pages show opened.
    void OpenShownChannels();
    // The first `count` screens shown, the others hidden.
    void Show(int count);
    // At exit: the pages saved, the screens destroyed.
    void Destroy();
    // Every screen's e-map view cleared (pop-ups closed), or its tree
    // rebuilt from the model.
    void ClearEMapViews();
    void ReloadEMapTrees();

    std::vector<IAssistantScreen*> AsAssistantScreens() const;
    std::vector<IPreviewScreen*> AsPreviewScreens() const;
    std::vector<IAlarmScreen*> AsAlarmScreens() const;

    // ---- between the screens ----
    CVideoAreaHost& MainHost() const { return m_mainHost; }
    CBackVideo& MainArea() const { return m_mainArea; }
    // Every assistant screen but `except` clears its cell selection.
    void ClearSelections(const CAssistantScreenDlg* except);
    // The page groups of the assistant screens but `except`.
    std::vector<CVexoPageGroup*> PageGroups(const CAssistantScreenDlg* except) const;
    bool ShowsChannel(const CVideoChannel* channel, const CAssistantScreenDlg* except) const;
    // An assistant screen but `except` talks, or plays audio.
    bool AnyTalks(const CAssistantScreenDlg* except) const;
    bool AnyAudio(const CAssistantScreenDlg* except) const;
    // A camera dragged from a cell (main or of screen `from`) released at
    // the point: exchanged with the cell under it on the main screen (only
    // for a drag from an assistant screen) or on another assistant screen.
    // False when no such cell lies there.
    bool Drop(CVideoWnd& cell, CAssistantScreenDlg* from, QPoint global);

private:
    bool DropOn(CBackVideo& target, int targetCell, CVideoWnd& cell, CAssistantScreenDlg* from,
                CAssistantScreenDlg* to);

    CVideoAreaHost& m_mainHost;
    CBackVideo& m_mainArea;
    int m_nScreenCount = 1;
    std::vector<CAssistantScreenDlg*> m_pAssistScreens;
};
