#pragma once

#include "common/MessageReceiver.h"
#include "model/IPageView.h"
#include "model/ScreenPage.h"

#include <QBasicTimer>
#include <QRect>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class CVexoLoopGroup;
class CVexoPageGroup;
class CVideoChannel;
class CVideoWnd;
class IVideoAreaHost;

// The main video area: N preview cells (N fixed at creation, 1 to 64), the
// screen page table that mirrors the main screen's preview pages, the
// current page with its view and active cell, full screen, the audio of the
// selected cell, the side panels of the selected cell, and the patrol view
// that cycles the patrol pages. The layout maths are CScreenLayout's. GUI
// thread only. A language change (message 1341, WM_RELOAD_LANGUAGE)
// translates the area and, through the same message, every cell.
class CBackVideo : public CMessageReceiver<QWidget>, public IPageView {
public:
    static constexpr int kMaxCells = SCREEN_PAGE::kCells;
    static constexpr int kDialog = 132;
    static constexpr uint32_t kReloadLanguage = 1341;

    CBackVideo(IVideoAreaHost& host, int cellCount, QWidget* parent = nullptr);
    ~CBackVideo() override;

    IVideoAreaHost& Host() const { return m_host; }

    // The preview pages shown (the main page group) and the patrol pages.
    void SetPageGroup(CVexoPageGroup* group) { m_pGroup = group; }
    CVexoPageGroup* PageGroup() const { return m_pGroup; }
    void SetLoopGroup(CVexoLoopGroup* group) { m_pLoopGroup = group; }

    // ---- IPageView ----
    int CellCount() const override { return m_nCells; }
    void RebuildPages() override { SyncScreenPages(false); }
    void ShowPage(int page, int activeCell = -1, bool force = false) override;
    int CurrentPage() const override { return m_nCurPage; }
    int FindCellOfCamera(const CTermCamera* camera) const override;
    CTermCamera* CellCamera(int cell) const override;
    void ShowCamera(CTermCamera* camera, int cell, bool reopen) override;
    void HideCamera(CTermCamera* camera) override;
    void ReleaseCell(int cell) override;
    void SetActiveScreen() override { m_bActiveScreen = true; }
    void ClearCellSelection() override;
    bool IsTalkingWith(const CTermCamera* camera) const override;
    bool IsAudioPlaying(const CTermCamera* camera) const override;
    void ToggleTalk() override;
    void ToggleAudio() override;
    std::vector<CVexoPageGroup*> OtherScreenGroups() const override;

    // Exchanges the cameras of cell a of this area and cell b of another
    // screen's area: each cell shows the other's channel and the current
    // pages of both page groups follow; a cell whose partner shows no channel
    // is emptied, and a current page left without cameras goes when its group
    // has others (the page before it is shown). Both page tables are rebuilt.
    // Nothing without a current page on either side.
    void SwapAcrossScreens(int a, CBackVideo& other, int b);

    // Rebuilds the page table from the page group (and saves the group);
    // show asks every camera with a channel to show itself again.
    void SyncScreenPages(bool show);
    int PageCount() const { return static_cast<int>(m_pages.size()); }
    SCREEN_PAGE* Page(int page) const;
    // The first page of the table that holds the camera; -1 when none.
    int FindPageOfCamera(const CTermCamera* camera) const;

    // ---- layout ----
    void SetLayout(int layout, int active = -1);
    void AdvanceView();
    void SetActiveCell(int cell);
    bool IsCellInView(int cell) const;
    void PagePrev();
    void PageNext();
    void RefreshLayout();
    virtual void ResetPages();
    // The first shown cell under the point (screen coordinates); -1.
    int HitTestCell(QPoint global) const;
    int GetActiveCellIndex() const;
    int GetPageLayout() const;
    void SetAudioCell(bool on);
    void SetFullScreen(bool full, const QRect& rect, int layout);
    void SetNormalRect(const QRect& rect) { m_rcNormal = rect; }

    // ---- patrol view ----
    bool EnableLoopView(bool on);
    void ShowLoopPage(int page);
    void LayoutLoopCells(int layout, bool selectFirst, bool reopen);
    int LoopPage() const { return m_nLoopPage; }

    // ---- state the cells share ----
    CVideoWnd* Cell(int index) const;
    CVideoWnd* SelectedCell() const { return m_pSelCell; }
    void SetSelectedCell(CVideoWnd* cell) { m_pSelCell = cell; }
    bool IsFullScreen() const { return m_bFullScreen; }
    bool IsLoopView() const { return m_bLoopView; }
    bool IsActiveScreen() const { return m_bActiveScreen; }
    bool HasAudio() const { return m_bAudio; }
    // The layout a double click left (-1: none).
    int SavedLayout() const { return m_nSavedLayout; }
    void SetSavedLayout(int layout) { m_nSavedLayout = layout; }
    // The cell where a left-button drag started.
    CVideoWnd* DragCell() const { return m_pDragCell; }
    void SetDragCell(CVideoWnd* cell) { m_pDragCell = cell; }

protected:
    // Creates cell `index` of the area; the area is translated as `dialog`.
    using CellFactory = std::function<CVideoWnd*(int index)>;
    CBackVideo(IVideoAreaHost& host, int cellCount, QWidget* parent, int dialog, const CellFactory& makeCell);

    bool OnMessage(CMessageEvent& message) override;
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

    // What differs on an assistant screen: how a channel is shown in and
    // taken out of a cell, whether URL streams are shown, which cells a view
    // places (in position order), and the page buttons outside the patrol
    // view.
    virtual void AttachChannel(CVideoChannel& channel, CVideoWnd* cell, bool reopen);
    virtual void DetachChannel(CVideoChannel& channel);
    virtual bool ShowsStreams() const { return true; }
    virtual std::vector<int> PlaceView(SCREEN_PAGE& page);
    virtual void PageStep(int direction);

    SCREEN_PAGE* Current() const { return Page(m_nCurPage); }
    void SetCurrentPage(int page) { m_nCurPage = page; }
    void PlaceCell(int cell, const QRect& rect);
    void LoopStep(int delta);

private:
    void TakeOffScreen(const SCREEN_PAGE& page);
    void SelectOnly(int cell);
    void RefreshSidePanels();
    void SelectedAudio(bool on);
    // The cell shows the channel (null: nothing) and the current page keeps it.
    void PutChannel(int cell, CVideoChannel* channel);
    void DropEmptiedPage();
    int LoopPageCount() const;
    void StartDwell(int page);
    void CloseLoopChannel(int cell);
    void ReleaseForLoopEnd(int cell);

    IVideoAreaHost& m_host;
    const int m_nCells;
    CVexoPageGroup* m_pGroup = nullptr;
    CVexoLoopGroup* m_pLoopGroup = nullptr;
    std::vector<std::unique_ptr<SCREEN_PAGE>> m_pages;
    QRect m_rcNormal;
    int m_nCurPage = -1;
    bool m_bAudio = false;
    bool m_bFullScreen = false;
    CVideoWnd* m_pSelCell = nullptr;
    std::array<CVideoWnd*, kMaxCells> m_pCells{};
    // Temporary patrol channels (a camera busy on an assistant screen).
    std::array<std::unique_ptr<CVideoChannel>, kMaxCells> m_loopChannels;
    QBasicTimer m_loopTimer;
    int m_nLoopPage = -1;
    bool m_bLoopView = false;
    bool m_bActiveScreen = false;
    int m_nSavedLayout = -1;
    CVideoWnd* m_pDragCell = nullptr;
};
