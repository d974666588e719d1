/*
 * Makes chosen system calls fail with an error number in place of running. Each function builds a
 * short BPF program that Install() hands to the kernel as a seccomp filter; once installed it
 * cannot be removed and passes on to child processes.
 */
#include "SyscallRefusal.h"

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>

#include <cerrno>
#include <cstddef>
#include <iterator>
#include <stdexcept>

namespace {

template <std::size_t Size>
void Install(sock_filter (&program)[Size])
{
    sock_fprog filter{static_cast<unsigned short>(Size), program};
    // Without CAP_SYS_ADMIN the kernel accepts a filter only after no_new_privs is set, so the
    // order matters.
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) != 0)
        throw std::runtime_error("cannot install the seccomp filter");
}

}  // namespace

void RefuseRoutingSockets()
{
    // Jump counts skip instructions: a call other than socket skips three and another address
    // family skips one, both landing on ALLOW.
    sock_filter program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_socket, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AF_NETLINK, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EACCES),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    Install(program);
}

void RefuseProgramStarts()
{
    // A match on execve skips the execveat test and lands on the EPERM return.
    sock_filter program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_execve, 1, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_execveat, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    Install(program);
}
