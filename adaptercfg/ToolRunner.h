#pragma once
#include <string>
#include <vector>

namespace adaptercfg {

// The full path of a system tool in the system's program folders (/usr/sbin,
// /usr/bin, /sbin, /bin; never through PATH); empty when none holds it.
std::string SystemToolPath(const std::string& name);

// Runs the program at the full path arguments[0] with an argument list (no
// shell) and waits until it ends. Its standard output goes to outputFd when
// that is not -1. Returns the program's exit status, or -1 when it cannot be
// started or did not exit by itself.
int RunTool(const std::vector<std::string>& arguments, int outputFd = -1);

}  // namespace adaptercfg
