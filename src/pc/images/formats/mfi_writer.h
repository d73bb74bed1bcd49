#pragma once
#include <cstdint>
#include <vector>

#include "pc/images/flux/track_cells.h"

namespace pc {

// An MFI flux image of the disk, one revolution a track as a drive's
// cells give it: MAMEFLOPPYIMAGE (positions from one flux change to the
// next), or the older MESSFLOPPYIMAGE (zones of alternating orientation).
struct MfiOptions {
    bool older = false;
    TrackCellOptions tracks;
};

std::vector<uint8_t> writeMfi(const DiskSides& sides, const MfiOptions& options = {});

}  // namespace pc
