#pragma once
#include <cstdint>
#include <vector>

#include "pc/images/model/sector_damage.h"

namespace pc {

// An IMD image: the header line and comment, then per track its mode (MFM
// or FM at 250 kbit/s), the sector ID map in `interleave` order and one
// record per sector. `compress` writes a sector of one repeated byte as a
// fill record; `maps` adds the cylinder and head maps. Damage: a data error
// or deleted record, no data (00h), or the sector left off the map.
struct ImdOptions {
    bool fm = false;
    int interleave = 1;
    bool compress = true;
    bool maps = false;
    std::vector<SectorDamage> damage;
};

std::vector<uint8_t> writeImd(const DiskSides& sides, const ImdOptions& options = {});

}  // namespace pc
