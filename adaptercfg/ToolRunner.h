#pragma once
#include <string>
#include <vector>

namespace adaptercfg {

// Runs a system tool found through PATH with an argument list (arguments[0]
// names the tool; no shell) and waits until it ends. Its standard output goes
// to outputFd when that is not -1. Returns the tool's exit status, or -1 when
// it cannot be started or did not exit by itself.
int RunTool(const std::vector<std::string>& arguments, int outputFd = -1);

}  // namespace adaptercfg
