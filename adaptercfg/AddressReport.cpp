#include "adaptercfg/AddressReport.h"

#include "adaptercfg/ToolRunner.h"

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <iterator>

namespace adaptercfg {

std::string AddressReportPath()
{
    char executable[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", executable, sizeof executable);
    if (length <= 0 || length == static_cast<ssize_t>(sizeof executable))
        return {};
    std::string path(executable, static_cast<std::size_t>(length));
    path.erase(path.rfind('/') + 1);
    return path + "ipcf.in";
}

void WriteAddressReport(const std::string& path)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    RunTool({"ip", "address", "show"}, fd);
    RunTool({"ip", "route", "show"}, fd);
    close(fd);
}

std::string ReadAddressReport(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace adaptercfg
