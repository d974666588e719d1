#pragma once

#include "platform/garvish/Garvish.h"
#include "storage/TimeClient.h"

#include <memory>
#include <mutex>
#include <vector>

class CDiskAdmin;

// The open timed downloads of the file service. Its callbacks run on the
// service's threads, several at once: the registry is locked, and a
// download closed during a read of it lives until that read ends.
class CTimeAdmin {
public:
    explicit CTimeAdmin(const CDiskAdmin& disks);
    CTimeAdmin(const CTimeAdmin&) = delete;
    CTimeAdmin& operator=(const CTimeAdmin&) = delete;

    // The process's registry, on the process's disks.
    static CTimeAdmin& Instance();
    // The callbacks registered with Garvish, on Instance().
    static int OpenByTime(_NETFILE_REQUEST* request, int id);
    static int ReadData(int id, int type, uint8_t* buffer, int size);

    // 0 when the download is open; -1 when the id is in use or no recording
    // of the range was found.
    int Open(const _NETFILE_REQUEST& request, int id);
    // -1 for an unknown id; type 0 closes (1); other types read or seek.
    int Read(int id, int type, uint8_t* buffer, int size);
    int Count() const;

private:
    struct Session {
        explicit Session(int id, const _NETFILE_REQUEST& request) : client(id, request) {}
        std::mutex lock;
        CTimeClient client;
    };
    std::shared_ptr<Session> FindSession(int id) const;
    int CloseSession(int id);

    const CDiskAdmin& m_disks;
    mutable std::mutex m_lock;
    std::vector<std::shared_ptr<Session>> m_sessions;
};
