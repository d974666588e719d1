#pragma once

#include "app/mainwindow/AssistantAreaHost.h"
#include "app/mainwindow/IAssistantScreen.h"
#include "app/mainwindow/IPreviewScreen.h"
#include "app/mainwindow/ScreenEMap.h"
#include "app/services/TalkLink.h"
#include "common/MessageReceiver.h"
#include "video/IAlarmScreen.h"

#include <QDialog>
#include <QPixmap>

#include <map>
#include <memory>

class CAssistantScreens;
class CBackVideoAssis;
class CMyFourButton;
class CVexoLoopGroup;
class CVexoPageGroup;

// An assistant screen: a borderless window over one further monitor with
// its own video area (the upper fifteen sixteenths), a strip of skinned
// buttons over a background picture (the lowest sixteenth), its own preview
// and patrol pages (pageviewassistN.cfg, loopviewassistN.cfg, N = index + 1)
// its own talk to the camera of its selected cell, and its own e-map tree
// and view, which take the video area's place while the e-map is on. Only
// one screen (main or assistant) talks, and plays audio, at a time. GUI thread.
class CAssistantScreenDlg : public CMessageReceiver<QDialog>,
                            public IAssistantScreen,
                            public IPreviewScreen,
                            public IAlarmScreen,
                            public ITalkView {
public:
    static constexpr int kDialog = 283;
    enum Button : unsigned {
        kEMap = 403, kLayout1 = 405, kLayout4, kLayout6, kLayout8, kLayout9, kLayout16, kMoreLayouts,
        kFullScreen, kDisconnect, kSnapshot, kLocalRecord, kRemoteRecord, kAudio, kTalk, kMp3Talk,
        kPagePrev = 452, kPageNext = 453,
    };

    CAssistantScreenDlg(CAssistantScreens& screens, int index, const QRect& monitor, int cellCount);
    ~CAssistantScreenDlg() override;

    // A skin rectangle "x,y,w,h" given for 1024 x 768, scaled to the monitor.
    static QRect ScaledSkinRect(const QString& value, QSize monitor);
    // The layout file: facepic_pana.ini for a monitor wider than 1.5 : 1.
    static QString LayoutFileFor(QSize monitor);

    int Index() const { return m_nIndex; }
    CBackVideoAssis& Area() const { return *m_pBackVideo; }
    CVexoPageGroup* PageGroup() const { return m_pPageGroup.get(); }
    CTalkLink& Talk() { return m_talk; }
    CScreenEMap& EMap() { return m_emap; }
    CMyFourButton* ToolButton(unsigned id) const;

    // The page and patrol groups read, the page table built and page 0 shown.
    void CreateModels();
    // Opens the channels of the cameras the current page shows.
    void OpenShownChannels();

    void OnToolButton(unsigned id, int event, int arg);
    void SetScreenLayout(int n);
    // Talk on or off for the selected cell; refused while the main screen
    // (text 888) or another assistant screen (889) talks.
    void ToggleTalk(bool stopOnly);
    // The channel ended the talk: forgotten, the button released.
    void ResetTalkState();
    bool Talks() const { return m_talk.IsOpen() || m_talk.IsConnecting(); }
    bool AudioOn() const override { return m_bAudio; }
    void SetAudioFlag(bool on) { m_bAudio = on; }
    void SetFullScreen(bool full, int layout);
    void ShowButtons(bool show);
    // The e-map button (403): the e-map tree and view take the video area's
    // place (its page remembered), or the video area comes back; refused
    // without the e-map right (text 319).
    void OnEMap();

    // ---- IAssistantScreen ----
    void ClearCellSelection() override;
    bool IsPatrolling() const override;
    void StopPatrol() override;
    // StopPatrol already enabled the buttons; the program has no per-screen
    // patrol menu items whose state would stay.
    void ClearPatrolState() override {}
    void SetVisible(bool visible) override { setVisible(visible); }

    // ---- IPreviewScreen ----
    bool IsMain() const override { return false; }
    CVexoPageGroup& Pages() override { return *m_pPageGroup; }
    CVexoLoopGroup* Loops() override { return m_pLoopGroup.get(); }
    bool HoldsSelection() const override;
    void HoldSelection() override;
    int CurrentPage() const override;
    int ActiveCell() const override;
    int PageCount() const override;
    void ShowPage(int page) override;
    void SelectCell(int cell) override;
    int FindPageOfCamera(const CTermCamera* camera) const override;
    int FindCellOfCamera(const CTermCamera* camera) const override;
    bool Contains(const QPoint& global) const override;
    int HitTestCell(const QPoint& global) const override;
    void PlaceCamera(CTermCamera* camera, int& page, int& cell) override;
    void PlaceServerCameras(const CTermServer* server, int& page, int& cell) override;
    void PlaceGroupCameras(const CTermData* group, int& page, int& cell) override;
    void ReleaseAllCells() override;
    void RebuildPages(bool show) override;
    void ResetPages() override;

    // ---- IAlarmScreen ----
    bool InPatrolView() override { return IsPatrolling(); }
    bool HasPages() override { return PageCount() > 0; }
    void PlaceCamera(CTermCamera* camera) override;
    int FindPageOfCamera(CTermCamera* camera) override;
    int CurrentPage() override;
    int FindCellOfCamera(CTermCamera* camera) override;
    void SetActiveCell(int cell) override;
    ICellView* SelectedCell() override;

    // ---- ITalkView ----
    void BlinkTalkIcon(CVideoChannel& channel, bool on) override;
    void ShowTalkIcon(CVideoChannel& channel, bool on, bool withDevice) override;
    void SetTalkButton(bool pressed) override;
    void ShowTalkError(int code) override;
    void OnTalkOpened() override;
    int AudioDeviceOf(CVideoChannel& channel) override;

protected:
    // The e-map messages of its tree, view and pop-ups.
    bool OnMessage(CMessageEvent& message) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateButtons();
    void LayoutButtons();
    void ShowVideoButtons(bool show);
    void ToggleAudio();
    void MarkActiveScreen();

    CAssistantScreens& m_screens;
    const int m_nIndex;
    const QSize m_monitor;
    CAssistantAreaHost m_host;
    CBackVideoAssis* m_pBackVideo = nullptr;
    std::unique_ptr<CVexoPageGroup> m_pPageGroup;
    std::unique_ptr<CVexoLoopGroup> m_pLoopGroup;
    std::map<unsigned, CMyFourButton*> m_pButtons;
    QPixmap m_hBackground;
    bool m_bWide = false;
    bool m_bAudio = false;
    CTalkLink m_talk;
    CScreenEMap m_emap;
    int m_nSavedPage = -1;
};
