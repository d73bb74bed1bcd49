#pragma once
#include <cstddef>
#include <string>

#include "pc/images/model/field_marks.h"
#include "pc/images/model/floppy_disk.h"

namespace pc {

// What a real track holds bounds what an image may claim for one: a
// crafted file cannot make a loader build more than a disk could carry.
// The sector bytes of one turn at 300 rpm, counted as MFM whatever the
// density: the bound keeps loading small without judging a track's density.
constexpr size_t trackCapacity(unsigned kbitsPerSecond) { return size_t{kbitsPerSecond} * 1000 / 8 / 5; }
constexpr unsigned cocoKbits = 250;

// An ID field, and the mark, data and CRC of the data field when there is one.
constexpr size_t sectorFootprint(size_t dataBytes) { return idFieldBytes + (dataBytes == 0 ? 0 : 1 + dataBytes + 2); }

size_t sectorBytes(const Track& track);

// Empty when `bytes` of sectors fit a track of `kbitsPerSecond`; otherwise
// what is wrong, for the loader's error.
std::string overfullTrack(size_t bytes, unsigned kbitsPerSecond);

}  // namespace pc
