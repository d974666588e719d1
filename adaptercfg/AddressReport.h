#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace adaptercfg {

// ipcf.in in the folder of the calling program's executable; empty when that
// folder cannot be found.
std::string AddressReportPath();

// Replaces the file at path with the system's full address report: the output
// of "ip address show" followed by that of "ip route show", with plain adapter
// names, and returns the report. It goes into a temporary file beside path
// that is then renamed over it. Nothing when a tool fails, memory runs out or
// the file cannot be written; the file at path then stays as it was and the
// temporary file is gone.
std::optional<std::string> WriteAddressReport(const std::string& path);

// The report with the "@<link>" that ip adds to the names in the heading line
// of a linked adapter's block ("3: qv0@if2: <...") taken away. nameOfIndex
// gives an adapter's name by its index, empty when unknown.
std::string WithPlainAdapterNames(std::string_view report,
                                  const std::function<std::string(unsigned)>& nameOfIndex);

}  // namespace adaptercfg
