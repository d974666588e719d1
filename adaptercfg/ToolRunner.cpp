/*
 * Finds system programs and runs them synchronously through posix_spawn. RunTool blocks in
 * WaitForExit until the child has ended, so the child is reaped before the caller gets the status.
 */
#include "adaptercfg/ToolRunner.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace adaptercfg {

namespace {

int WaitForExit(pid_t pid)
{
    int status = 0;
    // A signal can interrupt the wait while the child still runs; giving up then would leave it
    // unreaped.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

std::string SystemToolPath(const std::string& name)
{
    for (const char* folder : {"/usr/sbin/", "/usr/bin/", "/sbin/", "/bin/"}) {
        const std::string path = folder + name;
        if (access(path.c_str(), X_OK) == 0)
            return path;
    }
    return {};
}

int RunTool(const std::vector<std::string>& arguments, int outputFd)
{
    if (arguments.empty() || arguments[0].empty())
        return -1;
    std::vector<char*> argv;
    // These pointers borrow the strings in arguments, which outlive the spawn call.
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The redirection happens in the child; this process keeps its own standard output.
    if (outputFd != -1)
        posix_spawn_file_actions_adddup2(&actions, outputFd, 1);
    pid_t pid = 0;
    // posix_spawn returns the error number directly, so any nonzero value means failure.
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : WaitForExit(pid);
}

}  // namespace adaptercfg
