/*
 * Forks a child that enters its own namespaces, mounts the tmpfs and runs the callback, whose text
 * comes back through a pipe. The first byte of the message tells the parent how to read it: U for
 * a refused setup, R for the callback's result. Memory the callback changes stays in the child, so
 * only the returned string and files outside the mount reach the caller's side.
 */
#include "support/SmallDisk.h"

#include <QFile>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

namespace {

constexpr unsigned kChildTimeLimitSeconds = 30;

bool WriteProcFile(const char* path, const std::string& text) {
    std::ofstream file(path);
    file << text;
    file.close();
    return file.good();
}

bool EnterNamespaces() {
    // The ids are read before unshare, because inside the new namespace they stay unmapped until
    // the maps are written.
    const uid_t user = geteuid();
    const gid_t group = getegid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return false;
    // User 1000 gives the line "0 1000 1", which makes the caller root inside. Without privileges,
    // gid_map can be written only after setgroups is denied.
    return WriteProcFile("/proc/self/uid_map", "0 " + std::to_string(user) + " 1\n") &&
           WriteProcFile("/proc/self/setgroups", "deny") &&
           WriteProcFile("/proc/self/gid_map", "0 " + std::to_string(group) + " 1\n");
}

[[noreturn]] void Report(int fd, char kind, const std::string& text) {
    // _exit skips the exit handlers and stdio buffers the child inherited from the test process.
    const std::string message = kind + text;
    if (write(fd, message.data(), message.size()) < 0)
        _exit(1);
    _exit(0);
}

} // namespace

std::optional<std::string> RunOnSmallDisk(const QString& folder, unsigned kilobytes,
                                          const std::function<std::string()>& code) {
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return "failed: pipe";
    const QByteArray mountPoint = QFile::encodeName(folder);
    const pid_t pid = fork();
    if (pid == 0) {
        close(report[0]);
        alarm(kChildTimeLimitSeconds);
        const std::string size = "size=" + std::to_string(kilobytes) + "k";
        if (!EnterNamespaces() || mount("none", mountPoint.constData(), "tmpfs", 0, size.c_str()) != 0)
            Report(report[1], 'U', std::strerror(errno));
        Report(report[1], 'R', code());
    }
    // With the parent's write end still open, read would never see the end of the pipe.
    close(report[1]);
    std::string message;
    char buffer[4096];
    ssize_t count = 0;
    // The pipe is drained before waitpid, so a message larger than the pipe's buffer cannot block
    // the child forever.
    while ((count = read(report[0], buffer, sizeof buffer)) > 0 || (count < 0 && errno == EINTR))
        if (count > 0)
            message.append(buffer, static_cast<size_t>(count));
    close(report[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // An empty result still arrives as "R", so no bytes at all means the child died early, for
    // example by the alarm.
    if (message.empty())
        return "failed: the child ended without a report, status " + std::to_string(status);
    if (message[0] == 'U')
        return std::nullopt;
    return message.substr(1);
}
