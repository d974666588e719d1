/*
 * Keeps the registry of timed downloads, each identified by the caller's id. Open searches the
 * disks and registers a session if any recording fits; Read then finds it by id and hands the call
 * to its client, or closes it. m_lock guards the list only, and each session has its own lock, so
 * a slow read does not hold up the others.
 */
#include "storage/TimeAdmin.h"

#include "storage/DiskAdmin.h"
#include "storage/FileSearchService.h"

#include <algorithm>

CTimeAdmin::CTimeAdmin(const CDiskAdmin& disks) : m_disks(disks) {}

CTimeAdmin& CTimeAdmin::Instance() {
    static CTimeAdmin admin(CDiskAdmin::Instance());
    return admin;
}

int CTimeAdmin::OpenByTime(_NETFILE_REQUEST* request, int id) {
    return request ? Instance().Open(*request, id) : -1;
}

int CTimeAdmin::ReadData(int id, int type, uint8_t* buffer, int size) {
    return Instance().Read(id, type, buffer, size);
}

int CTimeAdmin::Open(const _NETFILE_REQUEST& request, int id) {
    if (FindSession(id))
        return -1;
    RECORD_SEARCH_COND cond = CFileSearchService::Condition(request);
    // Type 0 stands for every recording format, whatever file type the request names.
    cond.type = 0;
    const int64_t start = CFileSearchService::StartTime(request);
    const int64_t end = CFileSearchService::EndTime(request);
    auto session = std::make_shared<Session>(id, request);
    m_disks.SearchFiles(cond, [&](const RecordFound& found) {
        session->client.AddRecordItem(found.path, found.frameIndexPath, start, end);
    });
    if (session->client.Items().empty())
        return -1;
    std::lock_guard lock(m_lock);
    // The id is tested again because the disk search ran without the lock, and another thread may
    // have opened the same id meanwhile. FindSession would take m_lock a second time, so the list
    // is walked here.
    if (std::any_of(m_sessions.begin(), m_sessions.end(), [id](const auto& other) { return other->client.Id() == id; }))
        return -1;
    m_sessions.push_back(std::move(session));
    return 0;
}

int CTimeAdmin::Read(int id, int type, uint8_t* buffer, int size) {
    if (type == CTimeClient::kClose)
        return CloseSession(id);
    const std::shared_ptr<Session> session = FindSession(id);
    if (!session)
        return -1;
    // The client has one file position, so reads of the same id must take turns.
    std::lock_guard lock(session->lock);
    return session->client.ReadSession(type, buffer, size);
}

int CTimeAdmin::Count() const {
    std::lock_guard lock(m_lock);
    return int(m_sessions.size());
}

std::shared_ptr<CTimeAdmin::Session> CTimeAdmin::FindSession(int id) const {
    std::lock_guard lock(m_lock);
    for (const auto& session : m_sessions)
        if (session->client.Id() == id)
            return session;
    return nullptr;
}

int CTimeAdmin::CloseSession(int id) {
    std::lock_guard lock(m_lock);
    const auto found = std::find_if(m_sessions.begin(), m_sessions.end(),
                                    [id](const auto& session) { return session->client.Id() == id; });
    if (found == m_sessions.end())
        return -1;
    // Drops only the registry's reference; a read in progress holds its own, and the last one to
    // go destroys the session.
    m_sessions.erase(found);
    return 1;
}
