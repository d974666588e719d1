/*
 * Sends a prepared restart record to the watchdog's socket when the process dies by a fatal signal
 * or std::terminate. Install stores the address and record and hooks both paths. On a crash Report
 * claims g_state, so one thread sends while others wait, and the process then ends by the signal's
 * default action.
 */
#include "app/startup/CrashReporter.h"

#include <QFile>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

namespace {

enum ReportState : int { kIdle, kSending, kSent };

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
// A second crashing thread waits at most this long for the first one's send.
constexpr int kWaitSteps = 200;
// 200 steps of 5 ms make about one second.
constexpr long kWaitStepNs = 5'000'000;
constexpr size_t kAltStackSize = 64 * 1024;

// Prepared at Install: nothing is allocated or formatted while crashing.
sockaddr_un g_address{};
WATCHDOG_RESTART_INFO g_record{};
// An atomic, because a signal handler must not wait on a mutex that the interrupted thread may
// hold.
std::atomic<int> g_state = kIdle;
std::atomic<bool> g_installed = false;

bool SendRecord() {
    // Non-blocking, so a watchdog that does not respond cannot hang the crashing process.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool sent = ::connect(fd, reinterpret_cast<const sockaddr*>(&g_address), sizeof(g_address)) == 0;
    if (sent)
        sent = ::send(fd, &g_record, sizeof(g_record), MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof(g_record));
    ::close(fd);
    return sent;
}

void WaitStep() {
    const timespec step{0, kWaitStepNs};
    ::nanosleep(&step, nullptr);
}

void OnFatalSignal(int signal) {
    CCrashReporter::Report();
    // With the default action restored, raising the signal again ends the process with the
    // original signal as its cause.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    ::raise(signal);
}

void OnTerminate() {
    // The abort below raises SIGABRT and reaches Report again, which returns at once if this send
    // succeeded.
    CCrashReporter::Report();
    std::abort();
}

// Gives the handler room to run after a stack overflow; it applies to the thread that calls
// Install.
void InstallAltStack() {
    static char stack[kAltStackSize];
    stack_t alt{};
    alt.ss_sp = stack;
    alt.ss_size = sizeof(stack);
    ::sigaltstack(&alt, nullptr);
}

} // namespace

void CCrashReporter::Install(const QString& watchdogSocket, const WATCHDOG_RESTART_INFO& record) {
    g_record = record;
    g_address = sockaddr_un{};
    // A path the address cannot hold whole stays unset: nothing is sent.
    const QByteArray path = QFile::encodeName(watchdogSocket);
    // Strictly less keeps a closing zero: of Linux's 108 bytes a path may fill 107.
    if (static_cast<size_t>(path.size()) < sizeof(g_address.sun_path)) {
        g_address.sun_family = AF_UNIX;
        std::memcpy(g_address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    }
    // A repeated Install replaces the record and address but hooks nothing again.
    if (g_installed.exchange(true))
        return;
    InstallAltStack();
    struct sigaction action {};
    action.sa_handler = OnFatalSignal;
    // SA_NODEFER leaves the signal unblocked in its handler, so the raise there takes effect
    // immediately.
    action.sa_flags = SA_ONSTACK | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (int signal : kFatalSignals)
        ::sigaction(signal, &action, nullptr);
    std::set_terminate(OnTerminate);
}

bool CCrashReporter::Report() {
    for (int step = 0; step < kWaitSteps; ++step) {
        int expected = kIdle;
        if (g_state.compare_exchange_strong(expected, kSending)) {
            const bool sent = SendRecord();
            // A failed send returns to idle, so a waiting thread or a later call can try again.
            g_state = sent ? kSent : kIdle;
            return sent;
        }
        if (expected == kSent)
            return false;
        WaitStep();
    }
    return false;
}
