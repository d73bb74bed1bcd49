#pragma once
#include <cstdint>
#include <span>

#include "pc/images/model/floppy_disk.h"

namespace os9 {

constexpr size_t sectorBytes = 256;

// An OS-9 disk counts its sectors from 0 = track 0, side 0, sector ID 1,
// in cylinder order, then side, then sector.
class SectorReader {
public:
    SectorReader(const pc::FloppyDisk& disk, int sides, int sectorsPerTrack, uint32_t totalSectors)
        : disk_(disk), sides_(sides), sectorsPerTrack_(sectorsPerTrack), totalSectors_(totalSectors)
    {
    }

    // The 256 bytes of `lsn`; empty when it lies beyond the disk, is not on
    // its track, or reads badly.
    std::span<const uint8_t> read(uint32_t lsn) const;

    uint32_t totalSectors() const { return totalSectors_; }

private:
    const pc::FloppyDisk& disk_;
    int sides_;
    int sectorsPerTrack_;
    uint32_t totalSectors_;
};

// Every sector the disk's tracks hold, whatever their IDs.
uint64_t sectorsOnDisk(const pc::FloppyDisk& disk);

}  // namespace os9
