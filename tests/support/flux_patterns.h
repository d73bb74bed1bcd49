#pragma once
#include <cstdint>
#include <ostream>
#include <vector>

#include "pc/images/flux/track_cells.h"

namespace testing_support {

// One side of 35 tracks of 18 sectors whose bytes follow a pattern that
// differs from sector to sector, so a sector read from the wrong place shows.
pc::DiskSides patternDisk();

// A disk that turns at another speed, or drifts: its cell length at the
// index and one revolution later, as shares of the nominal.
struct Drift {
    const char* name;
    double startSpeed;
    double endSpeed;
};

inline void PrintTo(const Drift& d, std::ostream* os) { *os << d.name; }

// The time in ns from each transition of `cells` (one a byte) to the one
// before it, with cells of `cellNs` drifting as `drift` says over the track.
std::vector<double> driftingIntervals(const std::vector<uint8_t>& cells, double cellNs, const Drift& drift);

}  // namespace testing_support
