/*
 * Runs searches, downloads and conversions as jobs, each on its own thread, and lets the caller
 * poll them by handle. A start function copies its texts, and Start enters a job in the shared
 * table before its thread runs. The worker reports only through the job's atomic state, which the
 * polls return. An entry stays until a close removes it, asks the thread to stop and joins it, so
 * a finished job needs its close too. The settings of the QuistalSim functions share one mutex
 * with the table, and jobs copy them before the long work.
 */
#include "platform/quistal/Quistal.h"

#include "platform/garvish/GarvishClient.h"
#include "platform/quistal/QuistalSim.h"
#include "platform/sim/SimServer.h"
#include "platform/sim/SimSite.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// One operation on the library's thread; its state is what the poll returns.
struct Job {
    // 0 while nothing is reported. After that the meaning depends on the kind of job: 1 is an
    // ended search but one percent of a conversion.
    std::atomic<int> state{0};
    std::jthread thread;
};

struct Library {
    // Guards all fields below. It is held only to look up or copy, never while a job works or is
    // joined, because the workers take it too.
    std::mutex mutex;
    std::map<int, std::shared_ptr<Job>> jobs;
    // Shared by searches, downloads and conversions, so no two jobs get the same number. It starts
    // at 1, which leaves 0 and the negative numbers for operations that did not start.
    int nextHandle = 1;
    // Empty until SetStoreSearch is called; until then searches of simulated servers fail and
    // downloads by time break.
    QuistalSim::StoreSearch storeSearch;
    QuistalSim::Converter converter;
    bool failSearches = false;
    bool cutDownloads = false;
    int stepMs = 50;
};

Library& Lib() {
    static Library library;
    return library;
}

std::atomic<bool> g_initialized = false;

// Returns at once. The worker may already call back before the caller has stored the handle, so a
// callback must not depend on knowing it.
int Start(std::function<void(std::stop_token, Job&)> work) {
    auto job = std::make_shared<Job>();
    int handle = 0;
    {
        std::lock_guard lock(Lib().mutex);
        handle = Lib().nextHandle++;
        Lib().jobs[handle] = job;
    }
    // The thread holds its own reference to the job, so the state it writes to stays valid after
    // Close has taken the entry out of the table.
    job->thread = std::jthread([job, work = std::move(work)](std::stop_token stop) { work(stop, *job); });
    return handle;
}

// An unknown or closed handle gives -1, the same number as a failed search or a finished download
// or conversion. A caller must therefore read the final state before it closes the handle.
int Poll(int handle) {
    std::lock_guard lock(Lib().mutex);
    const auto it = Lib().jobs.find(handle);
    return it == Lib().jobs.end() ? -1 : it->second->state.load();
}

// Stops the job and waits for its thread, callbacks included.
int Close(int handle) {
    // Must not be called from a callback of the same job: the thread would have to join itself.
    std::shared_ptr<Job> job;
    {
        std::lock_guard lock(Lib().mutex);
        const auto it = Lib().jobs.find(handle);
        if (it == Lib().jobs.end())
            return 0;
        job = it->second;
        // Taken out under the lock, so of two closes of one handle only the first finds the job;
        // the second returns 0.
        Lib().jobs.erase(it);
    }
    // Asked to stop first, so that a copy ends at its next pause instead of running through all
    // ten steps. The join happens without the lock, since the worker may be waiting for it to read
    // its settings.
    job->thread.request_stop();
    if (job->thread.joinable())
        job->thread.join();
    return 1;
}

// Makes a copy, so a job does not depend on the caller's buffer once the start function has
// returned. Null becomes an empty text.
QString Text(const char* text) {
    return QString::fromLocal8Bit(text ? text : "");
}

void LogCall(const char* function, const char* address, QList<int> values = {}, QByteArray data = {}) {
    SimCall call;
    call.function = QString::fromLatin1(function);
    call.server = Text(address);
    call.values = std::move(values);
    call.data = std::move(data);
    CSimSite::Instance().Log(std::move(call));
}

// The server at the address with that login, else null.
std::shared_ptr<CSimServer> LogIn(const QString& address, uint16_t port, const QString& user,
                                  const QString& password, std::stop_token stop) {
    auto server = CSimSite::Instance().Reach(address, port, stop);
    if (!server || server->CheckLogin(user, password) != 0)
        return nullptr;
    return server;
}

// A file of the server's store, never one outside it.
QString StoreFile(const CSimServer& server, const QString& path) {
    // Both paths are made canonical, which resolves links and ".." and gives an empty text for a
    // path that does not exist. The added slash keeps a neighbour out: with the root /data/rec,
    // the file /data/rec2/a does not match.
    const QString root = QFileInfo(server.Config().recordFolder).canonicalFilePath();
    const QString file = QFileInfo(path).canonicalFilePath();
    if (root.isEmpty() || file.isEmpty() || !file.startsWith(root + QLatin1Char('/')) ||
        !QFileInfo(file).isFile())
        return QString();
    return file;
}

// Another computer's file service (no simulated server at the address):
// its answer to the request, file by file.
int SearchFileService(const QString& address, uint16_t port, const QString& user, const QString& password,
                      const _NETFILE_REQUEST& request,
                      const std::function<void(_NETFILE_SEARCHITEM&)>& result) {
    // The complete list is fetched before the first result is passed on, so a search that fails
    // reports no files at all.
    CGarvishClient client;
    std::vector<_NETFILE_SEARCHITEM> items;
    if (!client.Connect(address, port, user.toLocal8Bit(), password.toLocal8Bit(),
                        CSimSite::Instance().ConnectTimeMs()) ||
        !client.Search(request, items))
        return QUISTAL_SEARCH_FAILED;
    for (_NETFILE_SEARCHITEM& item : items)
        result(item);
    return QUISTAL_SEARCH_ENDED;
}

// Copies a tenth at a time; the state follows the percentage.
void Copy(const QString& source, const QString& destination, std::stop_token stop, Job& job) {
    QFile in(source);
    QFile out(destination);
    // The source is opened first; when that fails, the destination is neither created nor emptied.
    // A copy that breaks later leaves the part written so far.
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        job.state = QUISTAL_DOWNLOAD_BROKEN;
        return;
    }
    bool cut = false;
    int stepMs = 50;
    {
        // Read once per copy: a change of these settings reaches only the copies that start after
        // it.
        std::lock_guard lock(Lib().mutex);
        cut = Lib().cutDownloads;
        stepMs = Lib().stepMs;
    }
    const qint64 size = in.size();
    for (int tenth = 1; tenth <= 10; ++tenth) {
        if (!CSimSite::Instance().Sleep(stepMs, stop)) {
            job.state = QUISTAL_DOWNLOAD_BROKEN;
            return;
        }
        // The first five tenths are written and reported, 10 to 50, before the forced break in the
        // sixth round.
        if (cut && tenth > 5) {
            job.state = QUISTAL_DOWNLOAD_BROKEN;
            return;
        }
        // The target is computed from the whole size, so rounding loses nothing. With 25 bytes the
        // positions are 2, 5, 7, 10 and so on up to 25, and the parts are 2, 3, 2, 3. An empty
        // file passes with parts of 0.
        const qint64 part = size * tenth / 10 - in.pos();
        const QByteArray bytes = in.read(part);
        if (bytes.size() != part || out.write(bytes) != part) {
            job.state = QUISTAL_DOWNLOAD_BROKEN;
            return;
        }
        job.state = tenth * 10;
    }
    // QFile buffers what it writes, so a full disk may show only at the flush. The copy counts as
    // finished only after that.
    job.state = out.flush() ? QUISTAL_DOWNLOAD_FINISHED : QUISTAL_DOWNLOAD_BROKEN;
}

void PutTime(const QUISTAL_TIME& time, int32_t& year, uint8_t& month, uint8_t& day, uint8_t& hour,
             uint8_t& minute, uint8_t& second) {
    year = time.year;
    month = time.month;
    day = time.day;
    hour = time.hour;
    minute = time.minute;
    second = time.second;
}

} // namespace

int QUISTAL_Initialize(int reserved) {
    CSimSite::Instance().EnsureLoaded();
    CSimSite::Instance().CallLog().Append("QUISTAL_Initialize", {reserved});
    g_initialized = true;
    return 1;
}

int QUISTAL_Cleanup() {
    CSimSite::Instance().CallLog().Append("QUISTAL_Cleanup");
    // Open jobs are left running; each handle still needs its own close.
    g_initialized = false;
    return 1;
}

bool QUISTAL_IsInitialized() {
    return g_initialized;
}

int QUISTAL_StartNetSearch(const char* address, const char* user, const char* password,
                           _NETFILE_REQUEST* request, QUISTAL_SEARCH_RESULT result, void* userValue,
                           uint16_t port) {
    if (!request || !result)
        return -1;
    LogCall("QUISTAL_StartNetSearch", address,
            {request->channel, request->fileType, int(request->reasonMask), request->byTime, port},
            QByteArray(reinterpret_cast<const char*>(request), sizeof(*request)));
    // The request is copied, but result and userValue are kept as given and must stay valid until
    // QUISTAL_CloseSearch has returned.
    return Start([address = Text(address), user = Text(user), password = Text(password), request = *request,
                  result, userValue, port](std::stop_token stop, Job& job) {
        // Decides who answers: a simulated server at this address and port, or else a real file
        // service over the network.
        if (!CSimSite::Instance().FindServer(address, port)) {
            job.state =
                SearchFileService(address, port, user, password, request, [&](_NETFILE_SEARCHITEM& item) {
                    if (!stop.stop_requested())
                        result(&item, userValue);
                });
            return;
        }
        const auto server = LogIn(address, port, user, password, stop);
        QuistalSim::StoreSearch search;
        bool fail = false;
        {
            // Copied out so that the search and its callbacks run without the lock; a callback can
            // then poll other handles.
            std::lock_guard lock(Lib().mutex);
            search = Lib().storeSearch;
            fail = Lib().failSearches;
        }
        if (!server || fail || !search) {
            job.state = QUISTAL_SEARCH_FAILED;
            return;
        }
        search(server->Config().recordFolder, server->Config().deviceText, request,
               [&](const _NETFILE_SEARCHITEM& found) {
                   if (stop.stop_requested())
                       return;
                   // The callback takes a pointer it may write through, so it gets a copy. The
                   // copy lives only for the duration of the call.
                   _NETFILE_SEARCHITEM item = found;
                   result(&item, userValue);
               });
        // Set after the last callback, so a poll that returns QUISTAL_SEARCH_ENDED means no
        // further file will come.
        job.state = QUISTAL_SEARCH_ENDED;
    });
}

int QUISTAL_GetSearchState(int search) {
    return Poll(search);
}

int QUISTAL_CloseSearch(int search) {
    return Close(search);
}

int QUISTAL_StartDownload(const char* address, const char* user, const char* password, const char* remotePath,
                          const char* localPath, uint16_t port, int rate, int, int, const char* serverName) {
    // Logged before the arguments are checked, so that refused calls appear in the log as well.
    LogCall("QUISTAL_StartDownload", address, {port, rate}, QByteArray(remotePath ? remotePath : ""));
    if (!remotePath || !localPath || !*localPath)
        return -1;
    (void)serverName;
    return Start([address = Text(address), user = Text(user), password = Text(password),
                  remote = Text(remotePath), local = Text(localPath), port](std::stop_token stop, Job& job) {
        const auto server = LogIn(address, port, user, password, stop);
        const QString file = server ? StoreFile(*server, remote) : QString();
        // A failed login, a missing file and a path outside the store all end the same way. The
        // caller has a valid handle by then and learns of it only through the poll.
        if (file.isEmpty()) {
            job.state = QUISTAL_DOWNLOAD_BROKEN;
            return;
        }
        Copy(file, local, stop, job);
    });
}

int QUISTAL_GetDownloadProgress(int download) {
    return Poll(download);
}

int QUISTAL_CloseDownload(int download) {
    return Close(download);
}

int QUISTAL_StartTimeDownload(const char* address, const char* user, const char* password, int channel,
                              const QUISTAL_TIME* start, const QUISTAL_TIME* end, const char* localPath,
                              uint16_t port, int, QUISTAL_DOWNLOAD_PROGRESS, void*, const char* serverName) {
    LogCall("QUISTAL_StartTimeDownload", address, {channel, port});
    if (!start || !end || !localPath || !*localPath)
        return -1;
    _NETFILE_REQUEST request{};
    // The request was zeroed and the last byte is left out of the copy, so even a server name that
    // is too long ends with a NUL.
    std::strncpy(request.server, serverName ? serverName : "", sizeof(request.server) - 1);
    request.channel = channel;
    request.fileType = 1;
    request.reasonMask = 0xFFFF;
    request.byTime = 1;
    PutTime(*start, request.startYear, request.startMonth, request.startDay, request.startHour,
            request.startMinute, request.startSecond);
    PutTime(*end, request.endYear, request.endMonth, request.endDay, request.endHour, request.endMinute,
            request.endSecond);
    return Start([address = Text(address), user = Text(user), password = Text(password),
                  local = Text(localPath), request, port](std::stop_token stop, Job& job) {
        const auto server = LogIn(address, port, user, password, stop);
        QuistalSim::StoreSearch search;
        {
            std::lock_guard lock(Lib().mutex);
            search = Lib().storeSearch;
        }
        QString first;
        if (server && search)
            search(server->Config().recordFolder, server->Config().deviceText, request,
                   [&](const _NETFILE_SEARCHITEM& item) {
                       // The first find that lies in the store wins; finds outside it are passed
                       // over. The search still runs to its end, and the chosen file is copied
                       // whole, not trimmed to start and end.
                       if (first.isEmpty())
                           first = StoreFile(*server, Text(item.path));
                   });
        if (first.isEmpty()) {
            job.state = QUISTAL_DOWNLOAD_BROKEN;
            return;
        }
        Copy(first, local, stop, job);
    });
}

int QUISTAL_StartConvert(const char* source, const char* destination) {
    CSimSite::Instance().CallLog().Append("QUISTAL_StartConvert");
    QuistalSim::Converter converter;
    {
        std::lock_guard lock(Lib().mutex);
        converter = Lib().converter;
    }
    // A missing source is refused here, before a job exists, whereas a download reports a missing
    // file only through its state.
    if (!converter || !source || !destination || !QFileInfo(Text(source)).isFile())
        return -1;
    return Start(
        [converter, source = Text(source), destination = Text(destination)](std::stop_token stop, Job& job) {
            const bool done = converter(
                source, destination, [&job](int percent) { job.state = std::clamp(percent, 0, 100); },
                [&stop] { return stop.stop_requested(); });
            job.state = done ? QUISTAL_CONVERT_FINISHED : QUISTAL_CONVERT_FAILED;
        });
}

int QUISTAL_GetConvertProgress(int conversion) {
    return Poll(conversion);
}

int QUISTAL_CloseConvert(int conversion) {
    return Close(conversion);
}

namespace QuistalSim {

// Jobs that have already copied the previous function finish with it.
void SetStoreSearch(StoreSearch search) {
    std::lock_guard lock(Lib().mutex);
    Lib().storeSearch = std::move(search);
}

void SetConverter(Converter converter) {
    std::lock_guard lock(Lib().mutex);
    Lib().converter = std::move(converter);
}

void FailSearches(bool fail) {
    std::lock_guard lock(Lib().mutex);
    Lib().failSearches = fail;
}

void CutDownloads(bool cut) {
    std::lock_guard lock(Lib().mutex);
    Lib().cutDownloads = cut;
}

void SetDownloadStepMs(int ms) {
    std::lock_guard lock(Lib().mutex);
    Lib().stepMs = ms;
}

// Counts jobs that have ended but were not closed, so 0 means every start was matched by a close.
int OpenHandles() {
    std::lock_guard lock(Lib().mutex);
    return int(Lib().jobs.size());
}

} // namespace QuistalSim
