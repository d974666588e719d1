/*
 * Produces the text report of addresses and routes and puts it in place as a whole.
 * WriteAddressReport lets the ip tool write into a temporary file, reads that back, cleans the
 * adapter names, writes the result over the raw output and renames the file to its final name. One
 * descriptor serves all these steps, so its file position matters between them. A failure on the
 * way removes the temporary file and leaves the earlier report untouched.
 */
#include "adaptercfg/AddressReport.h"

#include "adaptercfg/ToolRunner.h"

#include <fcntl.h>
#include <net/if.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <new>

namespace adaptercfg {

namespace {

// mkostemp creates the file readable by its owner alone; this mode lets other users read the
// report.
constexpr mode_t kReportMode = 0644;

// Runs both report tools into the file; true when both ended well.
bool RunReportTools(int fd)
{
    const std::string ip = SystemToolPath("ip");
    // The order of the calls is the order in the report, and a failure of the first keeps the
    // second from running.
    return !ip.empty() && RunTool({ip, "address", "show"}, fd) == 0 &&
           RunTool({ip, "route", "show"}, fd) == 0;
}

bool ReadWhole(int fd, std::string& text)
{
    // After the tools have written, the position may stand at the end of the file, where a read
    // would return nothing.
    if (lseek(fd, 0, SEEK_SET) != 0)
        return false;
    char buffer[4096];
    for (;;) {
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return false;
        if (count == 0)
            return true;
        text.append(buffer, static_cast<std::size_t>(count));
    }
}

bool ReplaceContents(int fd, std::string_view text)
{
    // The cleaned text can be shorter than the raw output, whose tail would otherwise remain.
    if (ftruncate(fd, 0) != 0)
        return false;
    for (std::size_t written = 0; written < text.size();) {
        // Writes at explicit offsets because ftruncate does not move the file position, still at
        // the old end after ReadWhole; a plain write would leave a gap of zero bytes. A short
        // write of 3000 out of 5000 bytes continues at offset 3000.
        const ssize_t count = pwrite(fd, text.data() + written, text.size() - written,
                                     static_cast<off_t>(written));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        written += static_cast<std::size_t>(count);
    }
    return true;
}

bool FillReport(int fd, std::string& plain)
{
    std::string report;
    if (!RunReportTools(fd) || !ReadWhole(fd, report))
        return false;
    plain = WithPlainAdapterNames(report, [](unsigned index) {
        char name[IF_NAMESIZE] = {};
        return std::string(if_indextoname(index, name) ? name : "");
    });
    // fsync comes before the caller's rename, so that the final name is not given to data that has
    // yet to reach the disk.
    return ReplaceContents(fd, plain) && fchmod(fd, kReportMode) == 0 && fsync(fd) == 0;
}

// The heading line of an adapter's block: "<index>: <name>: ...". The index
// and the name field (which holds no ":") when the line is one.
bool ParseHeading(std::string_view line, unsigned& index, std::string_view& name)
{
    const std::size_t digits = line.find_first_not_of("0123456789");
    if (digits == 0 || digits == std::string_view::npos || line.substr(digits, 2) != ": ")
        return false;
    const std::size_t nameEnd = line.find(':', digits + 2);
    if (nameEnd == std::string_view::npos)
        return false;
    index = static_cast<unsigned>(std::strtoul(std::string(line.substr(0, digits)).c_str(), nullptr, 10));
    name = line.substr(digits + 2, nameEnd - digits - 2);
    return true;
}

std::string PlainHeading(std::string_view line,
                         const std::function<std::string(unsigned)>& nameOfIndex)
{
    unsigned index = 0;
    std::string_view shown;
    if (!ParseHeading(line, index, shown))
        return std::string(line);
    const std::string name = nameOfIndex(index);
    // An interface name may itself contain "@", so the cut follows the name known for the index
    // and not the first "@". A line whose adapter is unknown or now has another name stays as it
    // is.
    if (name.empty() || shown.size() <= name.size() || shown.substr(0, name.size()) != name ||
        shown[name.size()] != '@')
        return std::string(line);
    // shown is a view into line, so the pointer difference is its offset there: 3 for "3:
    // qv0@if2:", which becomes "3: qv0:".
    const std::size_t nameStart = static_cast<std::size_t>(shown.data() - line.data());
    return std::string(line.substr(0, nameStart)) + name +
           std::string(line.substr(nameStart + shown.size()));
}

}  // namespace

std::string AddressReportPath()
{
    char executable[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", executable, sizeof executable);
    // readlink adds no terminating zero and cuts silently; a completely filled buffer may be a cut
    // path and is refused.
    if (length <= 0 || length == static_cast<ssize_t>(sizeof executable))
        return {};
    std::string path(executable, static_cast<std::size_t>(length));
    path.erase(path.rfind('/') + 1);
    return path + "ipcf.in";
}

std::optional<std::string> WriteAddressReport(const std::string& path)
{
    // In the same folder, since rename cannot cross file systems and replaces its target in one
    // step within one.
    std::string temporary = path + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string report;
    bool filled = false;
    // Catching here lets the descriptor be closed and the temporary file removed even when memory
    // runs out.
    try {
        filled = FillReport(fd, report);
    } catch (const std::bad_alloc&) {
        // a report that could not be made, like any other
    }
    // Closed in either case; an error that close reports counts as a failed write.
    const bool closed = close(fd) == 0;
    if (filled && closed && rename(temporary.c_str(), path.c_str()) == 0)
        return report;
    unlink(temporary.c_str());
    return std::nullopt;
}

std::string WithPlainAdapterNames(std::string_view report,
                                  const std::function<std::string(unsigned)>& nameOfIndex)
{
    std::string plain;
    plain.reserve(report.size());
    while (!report.empty()) {
        const std::size_t end = report.find('\n');
        // Includes the line break, so lines join again unchanged; a last line without one is taken
        // whole. The length is at least 1, which guarantees that the loop ends.
        const std::size_t lineLength = end == std::string_view::npos ? report.size() : end + 1;
        plain += PlainHeading(report.substr(0, lineLength), nameOfIndex);
        report.remove_prefix(lineLength);
    }
    return plain;
}

}  // namespace adaptercfg
