#pragma once
#include <cstdint>
#include <vector>

#include "pc/images/model/sector_damage.h"

namespace pc {

// One track as a drive writes it, in bit cells (one per byte, 0 or 1):
// gaps, sync bytes, ID fields and data fields with correct CRCs, sectors
// placed `interleave` slots apart. MFM: 2 us cells, 100,000 a revolution.
// FM: 4 us cells; 18 sectors of 256 bytes need more than one revolution in
// FM, which the readers do not mind.
struct TrackCellOptions {
    bool fm = false;
    int interleave = 1;
    std::vector<SectorDamage> damage;  // no pointer damage: there are no pointers
};

std::vector<uint8_t> trackCells(const DiskSides& sides, int cylinder, int head, const TrackCellOptions& options);

// Sector IDs in the order they pass the head, `interleave` slots apart.
std::vector<int> sectorOrder(int interleave);

}  // namespace pc
