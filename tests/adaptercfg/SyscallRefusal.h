#pragma once

// Seccomp filters for the child of a namespace test. Each throws when the
// filter cannot be installed.

// From here on, opening a routing (netlink) socket in this process fails with
// EACCES (13).
void RefuseRoutingSockets();

// From here on, this process cannot start programs: execve and execveat fail
// with EPERM.
void RefuseProgramStarts();
