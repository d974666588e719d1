/*
 * Repeats pread and write until the whole buffer has been moved, since either call may handle
 * fewer bytes than asked.
 */
#include "common/DescriptorIo.h"

#include <cerrno>
#include <unistd.h>

bool ReadAllAt(int fd, char* data, size_t size, int64_t offset) {
    while (size > 0) {
        const ssize_t got = ::pread(fd, data, size, offset);
        if (got < 0 && errno == EINTR)
            continue;
        // Zero is the end of the file: data may by then be partly filled, so callers cannot use
        // it.
        if (got <= 0)
            return false;
        data += got;
        offset += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}
