/*
 * Builds the in-memory devices and screens that page-model tests run against. The tree owns its
 * servers and cameras and is installed as the process tree for its lifetime, so code that looks
 * devices up globally finds them. The recording view turns requests into log lines and keeps a
 * little cell state to answer from. SetPages looks cameras up by name, so the tree has to be
 * filled before the pages are set.
 */
#include "PageModelFakes.h"

#include "model/IVideoChannel.h"
#include "model/IVideoStream.h"
#include "model/TermData.h"

#include <QStringList>
#include <algorithm>

namespace {

// Gives a camera a live channel without a device behind it: commands do nothing and the link state
// stays constant.
class IdleChannel : public IVideoChannel {
public:
    void OpenChannel(bool, bool) override {}
    void ClearAlarm() override {}
    void SetLocalRecord(bool, int, bool) override {}
    void EnableAudio(bool) override {}
    int LinkState() const override { return 3; }
};

class IdleStream : public IVideoStream {
public:
    void Stop(bool) override {}
    void TakeSnapshot(bool) override {}
};

} // namespace

ScreenModelTree::ScreenModelTree()
{
    m_root = m_tree.AddGroup(nullptr, QStringLiteral("G"));
    // The installed tree is a member of this object, so use one at a time: destroying a second one
    // would leave none installed.
    CRecGroup::SetProcessTree(&m_tree);
}

ScreenModelTree::~ScreenModelTree() { CRecGroup::SetProcessTree(nullptr); }

CTermData* ScreenModelTree::AddGroup(CTermData* parent, const QString& name)
{
    return m_tree.AddGroup(parent, name);
}

CTermServer* ScreenModelTree::AddServer(CTermData* group, int id, int kind)
{
    auto server = std::make_unique<CTermServer>();
    server->m_nId = id;
    server->m_nKind = kind;
    server->m_strName = QStringLiteral("S%1").arg(id);
    server->m_pParent = group;
    // The group owns the server; the returned pointer is valid until RemoveServer, which reaches
    // the group through m_pParent.
    return group->m_listServers.emplace_back(std::move(server)).get();
}

CTermCamera* ScreenModelTree::AddCamera(CTermServer* server, int channel, const QString& name, Live live)
{
    auto camera = std::make_unique<CTermCamera>();
    camera->m_nChannel = channel;
    camera->m_strName = name;
    camera->m_pServer = server;
    // A camera gets a channel or a stream, not both; None leaves the two pointers null.
    if (live == Live::Channel)
        camera->m_pChannel = std::make_unique<IdleChannel>();
    else if (live == Live::Stream)
        camera->m_pStream = std::make_unique<IdleStream>();
    return server->m_listCameras.emplace_back(std::move(camera)).get();
}

void ScreenModelTree::RemoveServer(int id)
{
    if (CTermServer* server = m_tree.FindServerById(id))
        server->m_pParent->RemoveServer(server);
}

CTermCamera* ScreenModelTree::Camera(const QString& name) const
{
    return m_tree.WalkCameras(CTermData::WalkOrder::ServersFirst,
                              [&](CTermCamera& camera) { return camera.m_strName == name; });
}

// The log is held by reference and must outlive the view. Screens sharing one log show the order
// of calls across them.
RecordingPageView::RecordingPageView(std::string name, ScreenLog& log, int cellCount)
    : m_name(std::move(name)), m_log(log), m_cellCount(cellCount)
{
}

void RecordingPageView::Log(const std::string& entry) { m_log.push_back(m_name + " " + entry); }

void RecordingPageView::Detach(const CTermCamera* camera)
{
    for (CTermCamera*& shown : cells) {
        if (shown == camera)
            shown = nullptr;
    }
}

void RecordingPageView::RebuildPages() { Log("rebuild"); }

void RecordingPageView::ShowPage(int page, int activeCell, bool force)
{
    // The number is stored unchecked and the cells stay as they are; FindCellOfCamera does the
    // range check.
    currentPage = page;
    Log("page " + std::to_string(page) + " cell " + std::to_string(activeCell) + (force ? " force" : ""));
}

int RecordingPageView::FindCellOfCamera(const CTermCamera* camera) const
{
    if (!camera || !group || currentPage < 0 || currentPage >= static_cast<int>(group->m_listPages.size()))
        return -1;
    // Searches the group's page, not the cells array, so the answer can differ from what
    // ShowCamera last put there.
    const auto& shown = group->m_listPages[currentPage]->m_pCameras;
    for (int cell = 0; cell < m_cellCount; ++cell) {
        if (shown[cell] == camera)
            return cell;
    }
    return -1;
}

void RecordingPageView::ShowCamera(CTermCamera* camera, int cell, bool reopen)
{
    Log("show " + camera->m_strName.toStdString() + "@" + std::to_string(cell) + (reopen ? " reopen" : ""));
    // Detaching comes first, so a camera occupies one cell at most; done afterwards it would clear
    // the new cell too.
    Detach(camera);
    cells.at(cell) = camera;
}

void RecordingPageView::HideCamera(CTermCamera* camera)
{
    Log("hide " + camera->m_strName.toStdString());
    Detach(camera);
}

void RecordingPageView::ReleaseCell(int cell)
{
    Log("release " + std::to_string(cell));
    cells.at(cell) = nullptr;
}

void RecordingPageView::SetActiveScreen() { Log("active"); }
void RecordingPageView::ClearCellSelection() { Log("clear selection"); }
// Toggling is logged but leaves talkingWith and audioOf alone; a test sets those itself.
void RecordingPageView::ToggleTalk() { Log("talk"); }
void RecordingPageView::ToggleAudio() { Log("audio"); }

RecordingScreen::RecordingScreen(std::string name, ScreenLog& log, int cellCount, int assistIndex)
    : view(std::move(name), log, cellCount)
{
    // Group and view point at each other, so the screen must stay at its address once built.
    group.m_nAssistIndex = assistIndex;
    group.m_pView = &view;
    view.group = &group;
}

void SetPages(CVexoPageGroup& group, const ScreenModelTree& tree, const std::string& pages, int cellCount)
{
    group.m_listPages.clear();
    // Empty parts are kept here, so "A||B" gives three pages and an empty string one empty page.
    // Names beyond cellCount are ignored.
    const QStringList pageTexts = QString::fromStdString(pages).split(QLatin1Char('|'));
    for (const QString& pageText : pageTexts) {
        CVexoPage* page = group.AddPage(4);
        const QStringList windows = pageText.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (int window = 0; window < std::min<int>(windows.size(), cellCount); ++window) {
            if (windows[window] != QLatin1String("."))
                page->SetCamera(window, tree.Camera(windows[window]));
        }
    }
}

std::string PagesOf(const CVexoPageGroup& group, int cellCount)
{
    std::string text;
    for (const auto& page : group.m_listPages) {
        if (!text.empty())
            text += '|';
        for (int window = 0; window < cellCount; ++window) {
            const CTermCamera* camera = page->m_pCameras[window];
            text += (window ? " " : "") + (camera ? camera->m_strName.toStdString() : std::string("."));
        }
    }
    return text;
}
