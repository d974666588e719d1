#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// The free space of a disk, taken on its drive text ("D:").
class IFreeSpaceProbe {
public:
    struct Space {
        uint64_t freeBytes = 0;  // every free byte, not a caller's quota
        uint64_t totalBytes = 0;
    };
    virtual ~IFreeSpaceProbe() = default;
    // Nothing when the drive cannot be probed.
    virtual std::optional<Space> Probe(const QString& drive) = 0;
};
