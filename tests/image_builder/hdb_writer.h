#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace testdisk {

constexpr size_t hdbDriveBytes = 630 * 256;

// An HDB-DOS hard-disk image: an OS-9 partition of `partitionSectors`
// sectors first when not 0 (its LSN 0 giving that size in bytes 0-2, the
// rest zero), then the drives, each a 35-track raw dump of 161,280 bytes.
struct HdbOptions {
    uint32_t partitionSectors = 0;
};

std::vector<uint8_t> writeHdb(const std::vector<std::vector<uint8_t>>& drives, const HdbOptions& options = {});

// Writes an image of `driveCount` drives to `path`, only the drives given by
// number holding data: the partition and the other drives are holes, so a
// test can build the largest images at the cost of a few drives.
void writeSparseHdb(const std::string& path, int driveCount, const std::map<int, std::vector<uint8_t>>& drives,
                    const HdbOptions& options = {});

}  // namespace testdisk
