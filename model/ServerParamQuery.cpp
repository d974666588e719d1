/*
 * Asks a video server for its device parameter or text through blocking SDK calls, without holding
 * the tree lock while they run. Each query copies the connection data under the lock, resolves the
 * address, makes the call, then takes the lock again to write the answer if the server still
 * matches the copy. Background queries put their threads in one process-wide list, which
 * WaitForQueries empties.
 */
#include "model/ServerParamQuery.h"

#include "common/PathMapper.h"
#include "common/TextCodec.h"
#include "model/RecGroup.h"
#include "model/TermServer.h"
#include "platform/ravelink/Ravelink.h"

#include <cstring>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The query threads that were started and not yet joined.
class QueryThreads {
public:
    static QueryThreads& Instance() {
        static QueryThreads threads;
        return threads;
    }
    // A std::thread destroyed while still joinable ends the program, so what is left is joined
    // first.
    ~QueryThreads() { JoinAll(); }

    template <class Work>
    void Start(Work work) {
        // The thread and its list entry share the flag on the heap, because entries move when the
        // vector grows or erases.
        auto done = std::make_shared<std::atomic<bool>>(false);
        std::lock_guard lock(m_mutex);
        // Each start first clears out the threads that have ended, so the list does not grow with
        // every query ever made.
        JoinFinished();
        m_threads.push_back({std::thread([work = std::move(work), done] {
                                 work();
                                 // Set last, so a join after seeing it waits only for the thread
                                 // to exit, not for a network call.
                                 done->store(true);
                             }),
                             done});
    }

    void JoinAll() {
        std::vector<Entry> running;
        {
            std::lock_guard lock(m_mutex);
            // The list is taken out under the lock and joined outside it, so a Start meanwhile is
            // not held up. A thread started after the swap is not waited for in this call.
            running.swap(m_threads);
        }
        for (Entry& entry : running)
            entry.thread.join();
    }

private:
    struct Entry {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    void JoinFinished() {
        for (auto it = m_threads.begin(); it != m_threads.end();) {
            if (it->done->load()) {
                it->thread.join();
                // erase returns the next entry, so the iterator advances only in the other branch.
                it = m_threads.erase(it);
            } else {
                ++it;
            }
        }
    }

    std::mutex m_mutex;
    std::vector<Entry> m_threads;
};

// The address and port to reach the device at: its own, or the one the
// domain server gives for its name. False when the domain server fails.
bool ResolveAddress(const CServerParamQuery::Target& target, QByteArray& address, int& port) {
    address = TextCodec::Encode(target.address);
    port = target.port;
    if (!target.domain)
        return true;
    char resolved[RAVEL_ADDRESS_SIZE] = {};
    int resolvedPort = 0;
    if (RAVEL_ClientResolveDomain(address.constData(), port, TextCodec::Encode(target.name).constData(), resolved,
                                  &resolvedPort) != 0)
        return false;
    // The length is bounded by the buffer, so the copy ends there even without a terminator.
    address = QByteArray(resolved, static_cast<int>(strnlen(resolved, sizeof resolved)));
    port = resolvedPort;
    return true;
}

// A new server may sit at the address of a deleted one, so the pointer alone proves nothing. User
// and password are not compared: a changed login does not discard an answer.
bool IsSameServer(const CTermServer& server, const CServerParamQuery::Target& target) {
    return server.m_nId == target.id && server.m_strName == target.name && server.m_strAddress == target.address &&
           server.m_wPort == target.port;
}

// After a blocking call: runs keep on the server only when it is still in
// the process tree and still the server that was asked, under the tree
// lock. The pointer is compared, never followed, until the tree says it is
// still one of its servers. True when the answer was kept.
template <class Keep>
bool KeepIfStillInTree(CTermServer* server, const CServerParamQuery::Target& target, const Keep& keep) {
    std::lock_guard lock(CRecGroup::TreeLock());
    // The order matters: the tree test must come first, since IsSameServer reads through the
    // pointer.
    if (!CRecGroup::IsServerInTree(server) || !IsSameServer(*server, target))
        return false;
    keep(*server);
    return true;
}

} // namespace

CServerParamQuery::Target CServerParamQuery::TargetOf(const CTermServer& server) {
    std::lock_guard lock(CRecGroup::TreeLock());
    Target target;
    target.id = server.m_nId;
    target.name = server.m_strName;
    target.address = server.m_strAddress;
    target.user = server.m_strUser;
    target.password = server.m_strPassword;
    target.port = server.m_wPort;
    target.domain = server.m_bDomain != 0;
    return target;
}

std::optional<int> CServerParamQuery::AskDeviceParam(const Target& target) {
    QByteArray address;
    int port = 0;
    if (!ResolveAddress(target, address, port))
        return std::nullopt;
    // The encoded temporaries live until the end of the whole call, so their constData pointers
    // stay valid throughout it.
    const int link = RAVEL_ParamLogin(TextCodec::Encode(target.name).constData(), address.constData(),
                                      TextCodec::Encode(target.user).constData(),
                                      TextCodec::Encode(target.password).constData(), static_cast<uint16_t>(port));
    if (link == -1)
        return std::nullopt;
    RAVEL_DEVICE_PARAM answer;
    const int param = RAVEL_ParamCommand(link, RAVEL_CMD_DEVICE_PARAM, 0, &answer) ? answer.value[0] : 1;
    // Logs out on both outcomes, once the value has been copied from the answer. A refused command
    // still yields a result here, unlike a failed login.
    RAVEL_ParamLogout(link);
    return param;
}

std::optional<QString> CServerParamQuery::AskDeviceText(const Target& target) {
    QByteArray address;
    int port = 0;
    if (!ResolveAddress(target, address, port))
        return std::nullopt;
    char text[RAVEL_DEVICE_TEXT_SIZE] = {};
    if (!RAVEL_ClientGetDeviceText(TextCodec::Encode(target.name).constData(), address.constData(),
                                   TextCodec::Encode(target.user).constData(),
                                   TextCodec::Encode(target.password).constData(), text, static_cast<uint16_t>(port)))
        return std::nullopt;
    return CPathMapper::CleanComponent(TextCodec::DecodeField(text, RAVEL_DEVICE_TEXT_SIZE));
}

void CServerParamQuery::StartParamQuery(CTermServer& server) {
    // TargetOf runs on the calling thread, before the new one exists. The new thread gets its own
    // copy and carries the pointer only to look the server up later.
    QueryThreads::Instance().Start([target = TargetOf(server), pointer = &server] {
        ParamQueryThread(target, pointer);
    });
}

void CServerParamQuery::ParamQueryThread(const Target& target, CTermServer* server) {
    AskAndKeepDeviceParam(target, server);
}

bool CServerParamQuery::AskAndKeepDeviceParam(const Target& target, CTermServer* server) {
    const std::optional<int> param = AskDeviceParam(target);
    // Without an answer the tree lock is not taken and the server keeps its old value.
    return param && KeepIfStillInTree(server, target, [&](CTermServer& kept) { kept.m_nDeviceParam = *param; });
}

bool CServerParamQuery::QueryDeviceParam(CTermServer& server) {
    return AskAndKeepDeviceParam(TargetOf(server), &server);
}

bool CServerParamQuery::ReadDeviceString(CTermServer& server) {
    const Target target = TargetOf(server);
    const std::optional<QString> text = AskDeviceText(target);
    return text && KeepIfStillInTree(&server, target, [&](CTermServer& kept) { kept.m_strDeviceText = *text; });
}

// A running query needs the tree lock to keep its answer, so a caller holding that lock while
// joining could block for ever.
void CServerParamQuery::WaitForQueries() {
    QueryThreads::Instance().JoinAll();
}
