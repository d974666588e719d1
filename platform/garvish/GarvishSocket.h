#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

// Blocking whole-buffer socket transfers and the frames of the file-service
// protocol. Every function returns false when the peer is gone or the
// socket's timeout ran out.
class CGarvishSocket {
public:
    static bool SendAll(int fd, const void* data, size_t size);
    static bool ReceiveAll(int fd, void* data, size_t size);
    // Also false when the bytes are not all there by the deadline.
    static bool ReceiveAllBefore(int fd, void* data, size_t size, std::chrono::steady_clock::time_point deadline);
    // Head (first, length, 0) and payload in one send.
    static bool SendFrame(int fd, uint32_t first, const void* payload, uint32_t length);
    static bool ReceiveHead(int fd, uint32_t& first, uint32_t& length);
    // Discards length bytes.
    static bool Skip(int fd, uint32_t length);
    // Send and receive timeouts of a socket, and no delay for small frames.
    static void Configure(int fd, int timeoutMs);
};
