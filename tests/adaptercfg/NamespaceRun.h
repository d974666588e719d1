#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Runs code in a child process inside a fresh network namespace, so that
// nothing of the machine changes; the namespace lies inside a user namespace
// of its own where the system allows one, so no root rights are needed. It
// holds the adapter "qv0": one end of a veth pair (MAC 02:00:00:00:00:01, up)
// whose other end "qv1" lives in a second namespace of its own. Both
// namespaces end with the child.

struct NamespaceOutcome {
    enum class State { Ran, Unavailable, SetupFailed, Crashed };
    State state = State::Crashed;
    std::string detail;          // why the code did not run
    std::string payload;         // what the code returned
    std::string standardOutput;  // what the child printed
    std::string erLog;           // er.log of the child's current folder (a fresh one)
};

using IpArguments = std::vector<std::string>;  // arguments of one ip command

// Runs the ip commands of setup after making qv0, then code.
NamespaceOutcome RunInNamespace(const std::vector<IpArguments>& setup,
                                const std::function<std::string()>& code);

// Runs code in a forked child that holds no root rights (the user nobody when
// this process runs as root) and returns what it returned, or a text that
// begins with "failed:". Nothing when root cannot be given up here.
std::optional<std::string> RunWithoutRootRights(const std::function<std::string()>& code);
