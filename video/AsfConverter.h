#pragma once

#include <QString>
#include <functional>

// Converts a recording in the framed format into an ASF file that a common
// media player opens: the JPEG frames are handed to the media library as a
// motion-JPEG stream at the recording's frame rate and muxed into ASF by
// its stream output. The media library must be bound (LoadMediaLibrary,
// GUI thread) for as long as a conversion runs; the conversion itself may
// run on any thread and waits at most kTimeoutMs.
namespace AsfConverter {

constexpr int kTimeoutMs = 120000;

// False when the recording holds no frame, the library is not bound, the
// stop was asked for, or the output is no ASF file (then it is removed).
bool Convert(const QString& source, const QString& destination,
             const std::function<void(int percent)>& progress, const std::function<bool()>& stopRequested);

// The file begins with the ASF header object.
bool IsAsfFile(const QString& path);

} // namespace AsfConverter
