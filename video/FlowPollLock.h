#pragma once

#include <mutex>

// The lock around every use of the shared flowstatistics.db connection,
// which is opened without SQLite's own connection mutex. Taken before a
// channel's statistics lock, never after it. Timed, so that a thread that
// must stop can give up waiting.
extern std::timed_mutex g_mtxFlowPoll;
