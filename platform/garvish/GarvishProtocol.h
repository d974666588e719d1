#pragma once

#include <cstdint>

// The TCP protocol of the file service. Every message is a frame: a 12-byte
// head of three little-endian 32-bit values and a payload.
//   client -> service: command, payload length, 0
//   service -> client: result (int32), payload length, 0
// The client logs in first; a refused login ends the connection.
//   Login   payload: user[64], password[64]          result 0 accepted
//   Search  payload: _NETFILE_REQUEST                 one frame of result 1 and
//           a _NETFILE_SEARCHITEM per file, then a frame of result 0
//   Open    payload: _NETFILE_REQUEST                 result of the open; payload
//           int32 download id
//   Read    payload: int32 id, type, size             result of the read; for
//           types 1, 3 and 4 with a positive result the bytes read
//   Close   payload: int32 id                         result of the close
// Only downloads opened on a connection can be read or closed on it; those
// left open when it ends are closed.
namespace GarvishProtocol {

enum Command : uint32_t { kLogin = 1, kSearch = 2, kOpen = 3, kRead = 4, kClose = 5 };

constexpr int kHeadSize = 12;
constexpr int kNameSize = 64;
constexpr uint32_t kMaxRequest = 1024;
// The largest read a client may ask for.
constexpr int kMaxRead = 16 * 1024 * 1024;

inline bool CarriesData(int type) {
    return type == 1 || type == 3 || type == 4;
}

} // namespace GarvishProtocol
