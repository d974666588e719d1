#include "video/FlowPollLock.h"

std::timed_mutex g_mtxFlowPoll;
