#pragma once

#include <cstddef>
#include <cstdint>

// Writes all size bytes to the file descriptor, going on after partial
// writes and interruptions; false when a write fails.
bool WriteAll(int fd, const char* data, size_t size);
// Reads size bytes at offset, going on after partial reads and
// interruptions; false when a read fails or the file ends first.
bool ReadAllAt(int fd, char* data, size_t size, int64_t offset);
