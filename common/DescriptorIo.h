#pragma once

#include <cstddef>

// Writes all size bytes to the file descriptor, going on after partial
// writes and interruptions; false when a write fails.
bool WriteAll(int fd, const char* data, size_t size);
