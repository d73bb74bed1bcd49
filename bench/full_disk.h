#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "coco_disk_builder.h"

namespace bench {

// A live file of the full disk and the bytes it holds.
struct FullDiskFile {
    std::string name;
    std::string extension;
    std::vector<uint8_t> data;
};

// The live files of the full disk, in directory order: 36 files from 0 bytes
// to over 64 KiB that fill the 68 granules exactly, their data rich in line
// feeds.
std::vector<FullDiskFile> fullDiskFiles();

// The disk the benchmarks and compare.sh work on: every granule in use and
// all 72 directory slots written, a killed entry after each live file, as a
// disk that has been written and pruned for years looks.
mkdisk::CocoDiskBuilder fullDisk();

}  // namespace bench
