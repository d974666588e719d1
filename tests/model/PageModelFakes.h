#pragma once

// Fakes for the screen-model tests: a small device tree installed as the
// process tree, and a recording screen that logs what the page model asks
// of it.

#include "model/IPageView.h"
#include "model/RecGroup.h"
#include "model/VexoPageGroup.h"

#include <QString>
#include <array>
#include <string>
#include <vector>

// Cameras are named by one letter and carry a channel, a stream or no live
// object.
class ScreenModelTree {
public:
    enum class Live { Channel, Stream, None };

    ScreenModelTree();
    ~ScreenModelTree();
    ScreenModelTree(const ScreenModelTree&) = delete;
    ScreenModelTree& operator=(const ScreenModelTree&) = delete;

    CTermData* Root() const { return m_root; }
    CTermData* AddGroup(CTermData* parent, const QString& name);
    CTermServer* AddServer(CTermData* group, int id, int kind = CTermServer::kVideoServer);
    CTermCamera* AddCamera(CTermServer* server, int channel, const QString& name, Live live = Live::Channel);
    // Deletes the server from the tree, as the device editor does.
    void RemoveServer(int id);

    // The camera of that name; null when none.
    CTermCamera* Camera(const QString& name) const;
    CTermServer* Server(int id) const { return m_tree.FindServerById(id); }

private:
    CRecGroup m_tree;
    CTermData* m_root = nullptr;
};

// What the screens were asked to do, in order; every entry starts with the
// screen's name.
using ScreenLog = std::vector<std::string>;

// A screen that records the calls and keeps just enough state to answer:
// the current page, what each cell shows, the talk and audio of a camera.
class RecordingPageView : public IPageView {
public:
    RecordingPageView(std::string name, ScreenLog& log, int cellCount);

    int CellCount() const override { return m_cellCount; }
    void RebuildPages() override;
    void ShowPage(int page, int activeCell, bool force) override;
    int CurrentPage() const override { return currentPage; }
    // Looks at the current page of the group as it stands.
    int FindCellOfCamera(const CTermCamera* camera) const override;
    CTermCamera* CellCamera(int cell) const override { return cells.at(cell); }
    void ShowCamera(CTermCamera* camera, int cell, bool reopen) override;
    void HideCamera(CTermCamera* camera) override;
    void ReleaseCell(int cell) override;
    void SetActiveScreen() override;
    void ClearCellSelection() override;
    bool IsTalkingWith(const CTermCamera* camera) const override { return camera && camera == talkingWith; }
    bool IsAudioPlaying(const CTermCamera* camera) const override { return camera && camera == audioOf; }
    void ToggleTalk() override;
    void ToggleAudio() override;
    std::vector<CVexoPageGroup*> OtherScreenGroups() const override { return others; }

    CVexoPageGroup* group = nullptr;
    std::vector<CVexoPageGroup*> others;
    int currentPage = 0;
    std::array<CTermCamera*, 64> cells{};
    const CTermCamera* talkingWith = nullptr;
    const CTermCamera* audioOf = nullptr;

private:
    void Log(const std::string& entry);
    void Detach(const CTermCamera* camera);

    std::string m_name;
    ScreenLog& m_log;
    int m_cellCount;
};

// A page group with its recording screen.
struct RecordingScreen {
    RecordingScreen(std::string name, ScreenLog& log, int cellCount, int assistIndex = -1);

    CVexoPageGroup group;
    RecordingPageView view;
};

// Pages in a short form: pages separated by '|', the first cellCount
// windows of a page by spaces, each a camera's name or '.' for empty, e.g.
// "A B . .|C . . .". Setting replaces the group's pages (layout 4).
void SetPages(CVexoPageGroup& group, const ScreenModelTree& tree, const std::string& pages, int cellCount);
std::string PagesOf(const CVexoPageGroup& group, int cellCount);
