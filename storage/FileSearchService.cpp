/*
 * Converts a client's search request into a RECORD_SEARCH_COND, runs it over recording folders and
 * hands back each file found as a search item. Search goes through the disks of a CDiskAdmin,
 * SearchStore through one root; both use Condition on the way in and Item on the way out, so they
 * answer alike. Nothing is collected here: each result is converted and passed on inside the
 * search's own callback.
 */
#include "storage/FileSearchService.h"

#include "common/LocalTimeFields.h"
#include "common/TextCodec.h"
#include "storage/DiskAdmin.h"

#include <QDateTime>

#include <cstring>

namespace {

// Qt::LocalTime reads the fields in this computer's time zone: 1970-01-01 01:00:00 gives 0 where
// the clock was one hour ahead of UTC.
int64_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::LocalTime).toSecsSinceEpoch();
}

} // namespace

// A null request sends nothing and also returns 0. The item passed to Garvish is a temporary that
// ends with the call.
int CFileSearchService::FileSearchCallback(_NETFILE_REQUEST* request, int handle) {
    if (request)
        Search(CDiskAdmin::Instance(), *request,
               [handle](const _NETFILE_SEARCHITEM& item) { GARVISH_SearchResult(&item, handle); });
    return 0;
}

void CFileSearchService::Search(const CDiskAdmin& admin, const _NETFILE_REQUEST& request,
                                const std::function<void(const _NETFILE_SEARCHITEM&)>& result) {
    admin.SearchFiles(Condition(request), [&result](const RecordFound& found) { result(Item(found)); });
}

void CFileSearchService::SearchStore(const QString& root, const QString& deviceText, const _NETFILE_REQUEST& request,
                                     const std::function<void(const _NETFILE_SEARCHITEM&)>& result) {
    // The lookup ignores the name it is given, so whichever server the request names resolves to
    // this store's device text.
    const CRecordSearch search(Condition(request), [deviceText](const QString&) { return deviceText; });
    search.Search({root}, [&result](const RecordFound& found) { result(Item(found)); });
}

RECORD_SEARCH_COND CFileSearchService::Condition(const _NETFILE_REQUEST& request) {
    RECORD_SEARCH_COND cond{};
    // Copies raw bytes, so request.server must be at least as long as cond.server. A name that
    // fills the field loses its last byte to the terminator.
    std::memcpy(cond.server, request.server, sizeof(cond.server));
    cond.server[sizeof(cond.server) - 1] = 0;
    cond.channel = request.channel;
    cond.type = request.fileType;
    cond.reasonMask = request.reasonMask;
    cond.byTime = request.byTime;
    if (request.byTime) {
        cond.startYear = request.startYear;
        cond.startMonth = request.startMonth;
        cond.startDay = request.startDay;
        cond.startHour = request.startHour;
        cond.startMinute = request.startMinute;
        cond.startSecond = request.startSecond;
        cond.endYear = request.endYear;
        cond.endMonth = request.endMonth;
        cond.endDay = request.endDay;
        cond.endHour = request.endHour;
        cond.endMinute = request.endMinute;
        cond.endSecond = request.endSecond;
    }
    return cond;
}

// Reads the date fields whether or not byTime is set; they mean something only when it is.
int64_t CFileSearchService::StartTime(const _NETFILE_REQUEST& request) {
    return LocalTime(request.startYear, request.startMonth, request.startDay, request.startHour, request.startMinute,
                     request.startSecond);
}

int64_t CFileSearchService::EndTime(const _NETFILE_REQUEST& request) {
    return LocalTime(request.endYear, request.endMonth, request.endDay, request.endHour, request.endMinute,
                     request.endSecond);
}

_NETFILE_SEARCHITEM CFileSearchService::Item(const RecordFound& found) {
    _NETFILE_SEARCHITEM item{};
    TextCodec::EncodeFixed(found.serverName, item.server, sizeof(item.server));
    item.channel = found.channel;
    TextCodec::EncodeFixed(found.path, item.path, sizeof(item.path));
    item.size = uint32_t(found.size);
    PutLocalTime(found.startTime, item.startYear, item.startMonth, item.startDay, item.startHour, item.startMinute,
            item.startSecond);
    PutLocalTime(found.endTime, item.endYear, item.endMonth, item.endDay, item.endHour, item.endMinute, item.endSecond);
    return item;
}
