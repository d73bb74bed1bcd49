#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "hdb_image.h"

namespace pc {

// An HDB-DOS hard-disk image: an OS-9 partition of `partitionSectors`
// sectors first when not 0 (its LSN 0 giving that size in bytes 0-2, the
// rest zero), then the drives, each a 35-track raw dump of 161,280 bytes.
struct HdbOptions {
    uint32_t partitionSectors = 0;
};

std::vector<uint8_t> writeHdb(const std::vector<std::vector<uint8_t>>& drives, const HdbOptions& options = {});

}  // namespace pc
