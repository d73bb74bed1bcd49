#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "pc/images/flux/cell_decoder.h"

namespace pc {

// What a CellDecoder for MFM gives for the same cells, found a field at a
// time: the sync is hunted 64 cells a step, and only the cells of a field
// are decoded. A track of bit cells (not flux) spends most of its time
// here, so it pays to skip the gaps. `cells` holds the cells in time order,
// the first in the most significant bit of the first word; cells past
// `count` are ignored.
TrackPass scanMfmFields(std::span<const uint64_t> cells, size_t count);

}  // namespace pc
