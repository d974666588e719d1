#pragma once

#include "platform/garvish/Garvish.h"

#include <QString>
#include <functional>

// Control of the simulated player SDK (tests and the program's start).
namespace QuistalSim {

using SearchResult = std::function<void(const _NETFILE_SEARCHITEM&)>;
// Searches a simulated server's store (its root folder and device text) as
// the server's file service would answer the request.
using StoreSearch = std::function<void(const QString& storeRoot, const QString& deviceText,
                                       const _NETFILE_REQUEST& request, const SearchResult& result)>;
// Converts a recording into an ASF file, reporting percentages; false on
// failure. Runs on the library's thread; stop asks it to end early.
using Converter = std::function<bool(const QString& source, const QString& destination,
                                     const std::function<void(int percent)>& progress,
                                     const std::function<bool()>& stopRequested)>;

void SetStoreSearch(StoreSearch search);
void SetConverter(Converter converter);

// Forced failures: every search fails after its login; every download
// stops after half of the file.
void FailSearches(bool fail);
void CutDownloads(bool cut);
// The pause between two tenths of a download (50 ms by default).
void SetDownloadStepMs(int ms);
// Searches, downloads and conversions not yet closed.
int OpenHandles();

} // namespace QuistalSim
