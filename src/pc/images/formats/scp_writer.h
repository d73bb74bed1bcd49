#pragma once
#include <cstdint>
#include <vector>

#include "pc/images/flux/track_cells.h"

namespace pc {

// An SCP flux image of the disk as a drive would capture it: per track
// `revolutions` passes, each with its own timing noise (a normal spread of
// `noiseNs` on every transition), the drive's speed drifting by up to
// `drift` (a fraction, 0.005 = 0.5 %) over each revolution, from `seed`.
// `firstRevolutionDamage` spoils sectors in the first pass only, as a
// speck of dust would.
struct ScpOptions {
    TrackCellOptions tracks;
    int revolutions = 2;
    double noiseNs = 0;
    double drift = 0;
    uint32_t seed = 1;
    std::vector<SectorDamage> firstRevolutionDamage;
};

std::vector<uint8_t> writeScp(const DiskSides& sides, const ScpOptions& options = {});

}  // namespace pc
