/*
 * Cuts a connection name out of a text report by plain substring searches. The stop text is tested
 * first, then the match is located, and LastKeyBefore walks up to it to find where the name
 * begins. Only a Found result writes to name.
 */
#include "adaptercfg/ReportSearch.h"

#include <net/if.h>

namespace adaptercfg {

namespace {

// The last occurrence of key that begins after position 0 and before end; 0 without one.
std::size_t LastKeyBefore(std::string_view report, std::string_view key, std::size_t end)
{
    std::size_t position = 0;
    // npos is the largest size_t, so a failed find ends the loop as well.
    for (std::size_t next = report.find(key, 1); next < end; next = report.find(key, next + 1))
        position = next;
    return position;
}

}  // namespace

SearchOutcome SearchConnectionName(std::string_view report, std::string_view match,
                                   std::string_view key, const char* stop, std::string& name)
{
    if (report.empty())
        return SearchOutcome::NotFound;
    if (stop && report.find(stop) != std::string_view::npos)
        return SearchOutcome::Stopped;
    const std::size_t matchPosition = report.find(match);
    if (matchPosition == std::string_view::npos || matchPosition == 0)
        return SearchOutcome::NotFound;
    const std::size_t nameStart = LastKeyBefore(report, key, matchPosition) + key.size();
    const std::size_t colon = report.find(':', nameStart);
    if (colon == std::string_view::npos)
        return SearchOutcome::NotFound;
    const std::string_view found = report.substr(nameStart, colon - nameStart);
    // IFNAMSIZ counts the terminating null, hence >= here.
    if (found.size() >= IFNAMSIZ || found.find_first_of("\r\n") != std::string_view::npos)
        return SearchOutcome::NotFound;
    name = found;
    return SearchOutcome::Found;
}

}  // namespace adaptercfg
