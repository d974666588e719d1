/*
 * Shows that the namespace helper works without root rights: a child that has given up root tries
 * whether it may make user namespaces and, if so, calls RunInNamespace, which forks a further
 * child for CheckNetCard.
 */
#include "NamespaceRun.h"

#include "adaptercfg/AdapterCfg.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Whether this process may make a user namespace.
bool MayMakeUserNamespaces()
{
    // Tried in a child of its own, because a successful unshare moves the calling process itself
    // into the new namespace.
    const pid_t child = fork();
    if (child == 0)
        _exit(unshare(CLONE_NEWUSER) == 0 ? 0 : 1);
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// The namespace tests run for users without root rights wherever the system
// lets them make user namespaces.
TEST(NamespaceRun, NeedsNoRootRights)
{
    // A skip or a failed expectation inside the forked child would not reach this process's test
    // results, so the child returns text and the parent judges it.
    const std::optional<std::string> result = RunWithoutRootRights([] {
        if (!MayMakeUserNamespaces())
            return std::string("skip");
        const NamespaceOutcome outcome =
            RunInNamespace({{"address", "add", "10.77.0.2/24", "dev", "qv0"}},
                           [] { return std::to_string(CheckNetCard(true)); });
        if (outcome.state != NamespaceOutcome::State::Ran)
            return "not run: " + outcome.detail;
        return outcome.payload + " " + outcome.standardOutput;
    });
    if (!result)
        GTEST_SKIP() << "root rights cannot be given up here";
    if (*result == "skip")
        GTEST_SKIP() << "users without root rights may not make user namespaces here";
    EXPECT_EQ(*result, "0 \nname:qv0\ndesc:veth\nmac:02-00-00-00-00-01\ncardtype:ETHERNET\n"
                      "-----\nIP:10.77.0.2\nSUBMASK:255.255.255.0\nGATEWAY:0.0.0.0\n-----\n\n");
}

}  // namespace
