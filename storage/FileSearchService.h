#pragma once

#include "platform/garvish/Garvish.h"
#include "storage/RecordSearchCond.h"

#include <functional>

class CDiskAdmin;

// Answers the file service's remote searches from the recording disks.
class CFileSearchService {
public:
    // The search callback registered with Garvish: searches the process's
    // disks and sends each file to the client; 0.
    static int FileSearchCallback(_NETFILE_REQUEST* request, int handle);

    // Searches the disks of admin and hands each file found as a search item.
    static void Search(const CDiskAdmin& admin, const _NETFILE_REQUEST& request,
                       const std::function<void(const _NETFILE_SEARCHITEM&)>& result);

    // Searches one store (a recording root of a single server with that
    // device text) as the server's own service answers the request.
    static void SearchStore(const QString& root, const QString& deviceText, const _NETFILE_REQUEST& request,
                            const std::function<void(const _NETFILE_SEARCHITEM&)>& result);

    // The condition of a request: server, channel, type and reason mask as
    // they stand; byTime and, when set, its start and end.
    static RECORD_SEARCH_COND Condition(const _NETFILE_REQUEST& request);
    // The request's start and end as time values (local time).
    static int64_t StartTime(const _NETFILE_REQUEST& request);
    static int64_t EndTime(const _NETFILE_REQUEST& request);
    static _NETFILE_SEARCHITEM Item(const RecordFound& found);
};
