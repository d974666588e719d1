#pragma once

#include <functional>

// Runs the GUI thread's events (timers, posted messages) until done() holds
// or the time is up; returns done(). The long default is only reached when
// a test fails.
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 60000);
