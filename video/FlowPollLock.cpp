/*
 * Holds the single mutex instance that the header's declaration refers to.
 */
#include "video/FlowPollLock.h"

std::mutex g_mtxFlowPoll;
