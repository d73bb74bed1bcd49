#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "pc/images/formats/hdb_writer.h"

namespace mkdisk {

// Writes an image of `driveCount` drives to `path`, only the drives given by
// number holding data: the partition and the other drives are holes, so a
// test can build the largest images at the cost of a few drives.
void writeSparseHdb(const std::string& path, int driveCount, const std::map<int, std::vector<uint8_t>>& drives,
                    const pc::HdbOptions& options = {});

}  // namespace mkdisk
