#pragma once

#include "storage/FreeSpaceProbe.h"

// Probes the folder a drive letter maps to (drives.ini) with statvfs.
class CStatvfsProbe : public IFreeSpaceProbe {
public:
    std::optional<Space> Probe(const QString& drive) override;
};
