#pragma once

#include <mutex>

// The lock around every use of the shared flowstatistics.db connection,
// which is opened without SQLite's own connection mutex. Taken before a
// channel's statistics lock, never after it.
extern std::mutex g_mtxFlowPoll;
