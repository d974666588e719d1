#include "AppFakes.h"

#include "model/TermCamera.h"
#include "model/TermData.h"
#include "model/TermServer.h"
#include "model/VexoPage.h"
#include "video/AlarmPopupMsg.h"

// Only opens are counted, so a close leaves the counter as it was; quiet shows in the log only
// when opening.
void FakeChannel::OpenChannel(bool open, bool quiet) {
    opened += open ? 1 : 0;
    Log(open ? (quiet ? "open quiet" : "open") : "close");
}

void FakeChannel::Log(const char* call) {
    if (m_log)
        m_log->push_back(m_name + ":" + call);
}

void FakeStream::Log(const char* call) {
    if (m_log)
        m_log->push_back(m_name + ":" + call);
}

std::unique_ptr<IVideoChannel> FakeFactory::CreateChannel(CTermCamera& camera) {
    ++channelsMade;
    return std::make_unique<FakeChannel>(camera.m_strName.toStdString(), m_log);
}

std::unique_ptr<IVideoStream> FakeFactory::CreateStream(CTermCamera& camera) {
    ++streamsMade;
    return std::make_unique<FakeStream>(camera.m_strName.toStdString(), m_log);
}

std::unique_ptr<IServerControl> FakeFactory::StartBoxControl(CTermServer& server) {
    boxControls.push_back(server.m_strName);
    return std::make_unique<FakeBoxControl>();
}

void FakeFactory::StartParamQuery(CTermServer& server) {
    paramQueries.push_back(server.m_strName);
}

AppTree::AppTree() : m_tree(std::make_unique<CRecGroup>()) {
    m_tree->m_strName = QStringLiteral("Site");
    CRecGroup::SetProcessTree(m_tree.get());
}

// The tree may be gone by now, since Slot() hands out the owning pointer itself. The process
// pointer is cleared in the body because m_tree is destroyed only after it, so nobody can reach a
// dead tree through it.
AppTree::~AppTree() {
    if (m_tree)
        m_tree->CloseAllChannels();
    CRecGroup::SetProcessTree(nullptr);
}

CTermData* AppTree::AddGroup(CTermData* parent, const QString& name) {
    CTermData* group = m_tree->AddGroup(parent, name);
    // Installs whatever tree m_tree holds now, which matters if a test has replaced it through
    // Slot().
    CRecGroup::SetProcessTree(m_tree.get());
    return group;
}

CTermServer* AppTree::AddServer(CTermData* group, const QString& name, int kind) {
    auto server = std::make_unique<CTermServer>();
    server->m_nId = m_tree->m_nNextServerId++;
    server->m_strName = name;
    server->m_nKind = kind;
    server->m_pParent = group;
    // The group's list owns the server; callers get a plain pointer that they must not delete.
    CTermServer* added = group->m_listServers.emplace_back(std::move(server)).get();
    CRecGroup::SetProcessTree(m_tree.get());
    return added;
}

CTermCamera* AppTree::AddCamera(CTermServer* server, const QString& name, bool disabled) {
    auto camera = std::make_unique<CTermCamera>();
    camera->m_strName = name;
    // Taken before the append, so channels count up from 0: the third camera of a server gets 2.
    camera->m_nChannel = static_cast<int>(server->m_listCameras.size());
    camera->m_bDisabled = disabled ? 1 : 0;
    camera->m_pServer = server;
    CTermCamera* added = server->m_listCameras.emplace_back(std::move(camera)).get();
    CRecGroup::SetProcessTree(m_tree.get());
    return added;
}

void AppTree::MakeLiveObjects(CallLog* log) {
    m_tree->WalkCameras(CTermData::WalkOrder::ServersFirst, [log](CTermCamera& camera) {
        const std::string name = camera.m_strName.toStdString();
        if (camera.m_pServer->m_nKind == CTermServer::kVideoServer)
            camera.m_pChannel = std::make_unique<FakeChannel>(name, log);
        else
            camera.m_pStream = std::make_unique<FakeStream>(name, log);
        // False keeps the walk going; the search in Camera() returns true at its match to end it.
        return false;
    });
}

CTermCamera* AppTree::Camera(const QString& name) const {
    return m_tree->WalkCameras(CTermData::WalkOrder::ServersFirst,
                               [&name](CTermCamera& camera) { return camera.m_strName == name; });
}

// Gives null for an unknown name, for a camera without a channel (one that has a stream instead,
// for example) and for a channel that is not a FakeChannel.
FakeChannel* AppTree::Channel(const QString& name) const {
    CTermCamera* camera = Camera(name);
    return camera ? dynamic_cast<FakeChannel*>(camera->m_pChannel.get()) : nullptr;
}

// On false the record is left untouched and the caller still owns it; on true it has been moved
// out and the caller's pointer is null.
bool FakeServices::PassToAlarmPopup(std::unique_ptr<ALARM_POPUP_MSG>& record) {
    if (!popupAlive)
        return false;
    popupRecords.push_back(std::move(record));
    return true;
}

void FakeServices::ShowRemoteSetup(const QByteArray& name, const QByteArray& address, uint16_t port,
                                   const QByteArray& user, const QByteArray& password) {
    remoteSetups.push_back(QStringLiteral("%1 %2 %3 %4 %5")
                               .arg(QString::fromLatin1(name), QString::fromLatin1(address))
                               .arg(port)
                               .arg(QString::fromLatin1(user), QString::fromLatin1(password))
                               .toStdString());
}

FakeScreen::FakeScreen(std::string name, bool main, CallLog* log) : m_name(std::move(name)), m_main(main), m_log(log) {
    // The view is set before the first page is added, so the group already has its screen then.
    // That page also makes the initial currentPage of 0 a valid index.
    pages.m_pView = this;
    pages.AddPage(kCells);
}

FakeScreen::~FakeScreen() {
    // The page group is a member and outlives this body, so the link is cut before the screen goes
    // away.
    pages.m_pView = nullptr;
}

void FakeScreen::Log(const std::string& call) {
    if (m_log)
        m_log->push_back(m_name + ":" + call);
}

void FakeScreen::HoldSelection() {
    holds = true;
    Log("holds");
}

void FakeScreen::ClearCellSelection() {
    holds = false;
    Log("marks cleared");
}

void FakeScreen::SelectCell(int cell) {
    activeCell = cell;
    Log("select " + std::to_string(cell));
}

// The group reports the page as a pointer; the loop turns it into an index by comparing addresses.
int FakeScreen::FindPageOfCamera(const CTermCamera* camera) const {
    CVexoPage* page = nullptr;
    if (pages.FindCamera(camera, &page) < 0)
        return -1;
    for (int i = 0; i < PageCount(); ++i) {
        if (pages.m_listPages[i].get() == page)
            return i;
    }
    return -1;
}

// Searches the stored cameras of the current page, not the cells array that ShowCamera fills, so
// the two can differ. After ResetPages the page is -1 and nothing is found.
int FakeScreen::FindCellOfCamera(const CTermCamera* camera) const {
    if (!camera || currentPage < 0 || currentPage >= PageCount())
        return -1;
    const auto& shown = pages.m_listPages[currentPage]->m_pCameras;
    for (int cell = 0; cell < kCells; ++cell) {
        if (shown[cell] == camera)
            return cell;
    }
    return -1;
}

// Cells are 100 x 100 squares in a row from the area's top left.
int FakeScreen::HitTestCell(const QPoint& global) const {
    // A default area contains no point, so every hit test misses until the test sets one.
    if (!area.contains(global))
        return -1;
    // With the area's left edge at 200, x = 450 gives 250 / 100 = cell 2; an offset of 1600 or
    // more is past cell 15 and gives -1.
    const int cell = (global.x() - area.left()) / 100;
    return cell < kCells ? cell : -1;
}

void FakeScreen::PlaceCamera(CTermCamera* camera, int& page, int& cell) {
    // Logged before the group does its work, so any calls it makes back to this screen appear
    // after this entry.
    Log("place camera " + camera->m_strName.toStdString());
    pages.PlaceCamera(camera, page, cell, false);
}

void FakeScreen::PlaceServerCameras(const CTermServer* server, int& page, int& cell) {
    Log("place server " + server->m_strName.toStdString());
    pages.PlaceServerCameras(server, page, cell);
}

void FakeScreen::PlaceGroupCameras(const CTermData* group, int& page, int& cell) {
    Log("place group " + group->m_strName.toStdString());
    pages.PlaceGroupCameras(group, page, cell);
}

void FakeScreen::ReleaseAllCells() {
    // Only the shown cells are emptied; the pages keep their cameras.
    cells.fill(nullptr);
    Log("cells released");
}

void FakeScreen::RebuildPages(bool show) {
    Log(show ? "pages rebuilt shown" : "pages rebuilt");
}

void FakeScreen::ResetPages() {
    currentPage = -1;
    Log("reset");
}

void FakeScreen::ShowPage(int page, int active, bool) {
    currentPage = page;
    // A negative cell, as the one-argument ShowPage passes, keeps the active cell unchanged.
    if (active >= 0)
        activeCell = active;
    Log("page " + std::to_string(page));
}

void FakeScreen::ShowCamera(CTermCamera* camera, int cell, bool) {
    // Removing the camera first keeps it in one cell at most when it moves.
    HideCamera(camera);
    cells.at(cell) = camera;
}

void FakeScreen::HideCamera(CTermCamera* camera) {
    for (CTermCamera*& shown : cells) {
        if (shown == camera)
            shown = nullptr;
    }
}

// Reads the page passed in, whatever page is current; a page index out of range throws.
std::vector<QString> FakeScreen::PageNames(int page, int count) const {
    std::vector<QString> names;
    for (int cell = 0; cell < count; ++cell) {
        const CTermCamera* camera = pages.m_listPages.at(page)->m_pCameras[cell];
        names.push_back(camera ? camera->m_strName : QString());
    }
    return names;
}
