#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

namespace pc {

// Where an image's size fits more than one geometry, the one whose track 17
// holds what Disk BASIC writes there is the disk's.
constexpr size_t rsdosDirectorySectors = 10;  // sector 2, the granule table, and the directory in 3 to 11
constexpr size_t rsdosSectorBytes = 256;
constexpr size_t rsdosSectorsPerTrack = 18;
constexpr size_t rsdosDirectoryTrack = 17;
constexpr size_t rsdosDirectoryFirstSector = 2;

// True when `sectors` (sectors 2 to 11 of a track 17) hold a sound granule
// table for `granules` granules, written as Disk BASIC writes it (zero after
// the last granule), and a directory whose entries fit it.
bool holdsRsdosDirectory(std::span<const uint8_t> sectors, int granules);

}  // namespace pc
