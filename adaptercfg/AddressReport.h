#pragma once
#include <string>

namespace adaptercfg {

// ipcf.in in the folder of the calling program's executable; empty when that
// folder cannot be found.
std::string AddressReportPath();

// Replaces the file at path with the system's full address report: the output
// of "ip address show" followed by that of "ip route show".
void WriteAddressReport(const std::string& path);

// The whole file as text; empty when it is missing.
std::string ReadAddressReport(const std::string& path);

}  // namespace adaptercfg
