#pragma once

class CSysParam;

// Starts the two network services the system parameters enable: the stream
// relay of the camera SDK and the file service for timed downloads. Their
// login checks and connection logs run on the libraries' threads; they read
// the process's system parameters and write through its system log.
namespace NetworkServices {

constexpr unsigned kRelayFailedText = 289;
constexpr unsigned kFileServiceFailedText = 246;

// False only when the enabled relay did not start.
bool StartRelay(const CSysParam& params);
// False only when the enabled file service did not start; a disabled one
// is stopped.
bool StartFileService(const CSysParam& params);

} // namespace NetworkServices
