#pragma once
#include "pc/images/model/floppy_disk.h"
#include "pc/images/model/image_bytes.h"
#include <cstdint>

namespace pc {

// The layout of an image that holds sector data one after another, track by
// track, sides alternating per cylinder (JVC, VDK, the raw dump).
struct SectorDumpLayout {
    unsigned sectorsPerTrack = 18;
    unsigned sides = 1;
    unsigned sizeCode = 1;
    unsigned firstSectorId = 1;
    bool attributes = false;  // a JVC status byte before each sector

    size_t recordBytes() const { return sectorDataBytes(static_cast<uint8_t>(sizeCode)) + (attributes ? 1 : 0); }
    size_t trackBytes() const { return recordBytes() * sectorsPerTrack; }
};

// Builds the disk from `trackCount` whole tracks of `data`, which must hold
// them; its sectors view `data`, copied first when only borrowed.
FloppyDisk readSectorDump(const SectorDumpLayout& layout, const ImageBytes& data, size_t trackCount);

}  // namespace pc
