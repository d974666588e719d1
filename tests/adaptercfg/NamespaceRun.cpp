/*
 * Runs a test's code in a forked child and brings its result back over a pipe. The child enters
 * its own namespace, makes qv0 with the help of a second process that holds the peer's namespace,
 * runs the setup, turns standard output into a file and calls the code. The parent reads the pipe
 * to its end, reaps the child, then collects the files and removes the folder. A message is one
 * letter and a text: R for a result, U for something the system does not allow, F for a failure.
 */
#include "NamespaceRun.h"

#include "adaptercfg/ToolRunner.h"

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

constexpr unsigned kChildTimeLimitSeconds = 60;

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string ReadToEnd(int fd)
{
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return text;
        text.append(buffer, static_cast<std::size_t>(count));
    }
}

// Leaves with _exit, so the forked copy neither runs the test program's exit handlers nor writes
// out buffered text.
[[noreturn]] void Finish(int reportFd, char kind, const std::string& text)
{
    const std::string message = kind + text;
    for (std::size_t sent = 0; sent < message.size();) {
        const ssize_t count = write(reportFd, message.data() + sent, message.size() - sent);
        if (count <= 0)
            break;
        sent += static_cast<std::size_t>(count);
    }
    _exit(0);
}

// Forks a process that keeps a network namespace of its own until holdFd is
// closed. Returns its pid, or -1.
pid_t StartPeerHolder(int& holdFd)
{
    int ready[2];
    int hold[2];
    if (pipe2(ready, O_CLOEXEC) != 0 || pipe2(hold, O_CLOEXEC) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        // The holder has to close its own copy of the write end, or its read below would never see
        // the pipe end.
        close(hold[1]);
        // The holder inherits the report pipe's write end. If it outlived a killed child, the
        // parent would go on waiting for the end of the report.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        const char made = unshare(CLONE_NEWNET) == 0 ? 1 : 0;
        if (write(ready[1], &made, 1) != 1)
            _exit(1);
        char byte = 0;
        while (read(hold[0], &byte, 1) < 0 && errno == EINTR) {
        }
        _exit(0);
    }
    // With this copy open, the read below would wait forever if the holder ended before writing
    // its byte.
    close(ready[1]);
    close(hold[0]);
    char made = 0;
    // Waiting for the byte makes sure that the holder is already in its new namespace when its pid
    // is used to place qv1 there.
    const bool running = pid > 0 && read(ready[0], &made, 1) == 1 && made == 1;
    close(ready[0]);
    holdFd = hold[1];
    return running ? pid : -1;
}

bool WriteText(const std::string& path, const std::string& text)
{
    std::ofstream file(path);
    file << text;
    // The text is buffered, so a write refused by the kernel shows only once close has flushed it.
    file.close();
    return file.good();
}

// Maps the caller's user and group to root of the user namespace it entered,
// so that it keeps its rights over its files and the ip tool keeps the
// namespace's rights.
bool MapToRoot(uid_t user, gid_t group)
{
    // Without root rights, gid_map can be written only after setgroups is denied, hence the order.
    // For user 1000 the first line reads "0 1000 1": id 0 inside is id 1000 outside, for a range
    // of one.
    return WriteText("/proc/self/uid_map", "0 " + std::to_string(user) + " 1\n") &&
           WriteText("/proc/self/setgroups", "deny") &&
           WriteText("/proc/self/gid_map", "0 " + std::to_string(group) + " 1\n");
}

// Enters a network namespace of its own: inside a user namespace of its own
// where the system allows one (no root rights needed), else directly.
// Returns why neither worked, or an empty text.
std::string EnterOwnNetworkNamespace()
{
    // The ids are read before unshare, because in a new user namespace without a map they read as
    // the overflow id.
    const uid_t user = geteuid();
    const gid_t group = getegid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNET) == 0) {
        if (MapToRoot(user, group))
            return {};
        return "the user namespace's ids cannot be mapped";
    }
    // Kept as text at once, since the next unshare may overwrite errno.
    const std::string withUser = std::strerror(errno);
    if (unshare(CLONE_NEWNET) == 0)
        return {};
    return "unshare(CLONE_NEWUSER | CLONE_NEWNET): " + withUser +
           "; unshare(CLONE_NEWNET): " + std::strerror(errno);
}

int RunIp(const IpArguments& arguments)
{
    IpArguments command{adaptercfg::SystemToolPath("ip")};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return adaptercfg::RunTool(command);
}

std::string Joined(const IpArguments& arguments)
{
    std::string text = "ip";
    for (const std::string& argument : arguments)
        text += " " + argument;
    return text;
}

[[noreturn]] void RunChild(int reportFd, const std::string& folder,
                           const std::vector<IpArguments>& setup,
                           const std::function<std::string()>& code)
{
    // A child that hangs is ended by SIGALRM. Its end of the pipe closes, and the parent reports
    // Crashed instead of waiting on.
    alarm(kChildTimeLimitSeconds);
    const std::string refusal = EnterOwnNetworkNamespace();
    if (!refusal.empty())
        Finish(reportFd, 'U', refusal);
    int holdFd = -1;
    const pid_t holder = StartPeerHolder(holdFd);
    if (holder < 0)
        Finish(reportFd, 'U', "a second network namespace cannot be made");
    const IpArguments makeVeth{"link", "add", "qv0", "address", "02:00:00:00:00:01", "type",
                               "veth", "peer", "name", "qv1", "netns", std::to_string(holder)};
    // A system without veth pairs counts as unavailable, which lets tests skip; a failing command
    // of the setup below counts as a failed setup.
    if (RunIp(makeVeth) != 0)
        Finish(reportFd, 'U', "veth pairs cannot be made (" + Joined(makeVeth) + ")");
    std::vector<IpArguments> commands{{"link", "set", "qv0", "up"}};
    commands.insert(commands.end(), setup.begin(), setup.end());
    for (const IpArguments& command : commands) {
        if (RunIp(command) != 0)
            Finish(reportFd, 'F', "setup failed: " + Joined(command));
    }
    // Standard output is turned into the file after the setup, so the file holds what is printed
    // from here on. The change of folder decides where a relative er.log is written.
    const int output = open((folder + "/stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (chdir(folder.c_str()) != 0 || output < 0 || dup2(output, STDOUT_FILENO) < 0)
        Finish(reportFd, 'F', "cannot prepare the child's folder");
    std::string payload;
    try {
        payload = code();
    } catch (const std::exception& error) {
        Finish(reportFd, 'F', error.what());
    }
    // Finish drops buffered output, so the printed text has to reach the file first.
    std::fflush(stdout);
    // Closing the write end ends the holder's read and lets it exit; waiting for it before this
    // would block.
    close(holdFd);
    waitpid(holder, nullptr, 0);
    Finish(reportFd, 'R', payload);
}

constexpr uid_t kNobody = 65534;

// Gives up root: user and group nobody, no supplementary groups. The process
// stays dumpable so that it may still write its own /proc files (uid_map).
bool DropRoot()
{
    // The user id goes last of the ids, because the right to change groups is lost with it. The
    // dumpable flag follows, as changing the ids can clear it.
    return setgroups(0, nullptr) == 0 && setresgid(kNobody, kNobody, kNobody) == 0 &&
           setresuid(kNobody, kNobody, kNobody) == 0 && prctl(PR_SET_DUMPABLE, 1) == 0;
}

NamespaceOutcome OutcomeOf(const std::string& message, int status)
{
    NamespaceOutcome outcome;
    // A child killed by a signal counts as crashed even if its message arrived.
    if (message.empty() || !WIFEXITED(status)) {
        outcome.state = NamespaceOutcome::State::Crashed;
        outcome.detail = "the child ended without a report, status " + std::to_string(status);
        return outcome;
    }
    outcome.detail = message.substr(1);
    switch (message[0]) {
    case 'R':
        outcome.state = NamespaceOutcome::State::Ran;
        outcome.payload = outcome.detail;
        outcome.detail.clear();
        break;
    case 'U':
        outcome.state = NamespaceOutcome::State::Unavailable;
        break;
    default:
        outcome.state = NamespaceOutcome::State::SetupFailed;
        break;
    }
    return outcome;
}

}  // namespace

NamespaceOutcome RunInNamespace(const std::vector<IpArguments>& setup,
                                const std::function<std::string()>& code)
{
    char pattern[] = "/tmp/qv-adaptercfg-XXXXXX";
    int report[2];
    if (!mkdtemp(pattern) || pipe2(report, O_CLOEXEC) != 0)
        return {NamespaceOutcome::State::SetupFailed, "no temporary folder or pipe", {}, {}, {}};
    const std::string folder = pattern;
    std::fflush(nullptr);  // the child must not print what the parent buffered
    const pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        RunChild(report[1], folder, setup, code);
    }
    // ReadToEnd would not return while this copy of the write end is open. The pipe is emptied
    // before waitpid, because a child with a message larger than the pipe's buffer could not end
    // otherwise.
    close(report[1]);
    const std::string message = ReadToEnd(report[0]);
    close(report[0]);
    int status = 0;
    // After a failed fork there is nothing to wait for; the empty message then gives Crashed.
    while (child > 0 && waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    NamespaceOutcome outcome = OutcomeOf(message, status);
    outcome.standardOutput = ReadFile(folder + "/stdout");
    outcome.erLog = ReadFile(folder + "/er.log");
    std::filesystem::remove_all(folder);
    return outcome;
}

std::optional<std::string> RunWithoutRootRights(const std::function<std::string()>& code)
{
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return "failed: no pipe";
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        if (geteuid() == 0 && !DropRoot())
            Finish(report[1], 'U', "");
        try {
            Finish(report[1], 'R', code());
        } catch (const std::exception& error) {
            Finish(report[1], 'R', std::string("failed: ") + error.what());
        }
    }
    close(report[1]);
    const std::string message = ReadToEnd(report[0]);
    close(report[0]);
    while (child > 0 && waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    if (message.empty())
        return "failed: the child ended without a report";
    if (message[0] == 'U')
        return std::nullopt;
    return message.substr(1);
}
