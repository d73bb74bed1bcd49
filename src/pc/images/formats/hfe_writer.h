#pragma once
#include <cstdint>
#include <vector>

#include "pc/images/flux/track_cells.h"

namespace pc {

// An HFE image of the disk's bit cells: v1, or v3 with index and bit-rate
// opcodes at the start of every track. FM tracks are written at double
// rate, every FM cell as two HFE cells, as a 250 kbit/s header gives them.
struct HfeOptions {
    int version = 1;  // 1 or 3
    TrackCellOptions tracks;
};

std::vector<uint8_t> writeHfe(const DiskSides& sides, const HfeOptions& options = {});

}  // namespace pc
