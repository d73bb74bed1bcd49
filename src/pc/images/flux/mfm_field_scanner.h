#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "pc/images/flux/cell_decoder.h"

namespace pc {

// What a CellDecoder for MFM (checking the clock when `strictClock`) gives
// for the same cells, found a field at a time: the sync is hunted 64 cells
// a step and only the cells of a field are decoded, where the decoder takes
// every cell. A track of bit cells spends most of its load here. `cells` holds the
// cells in time order, the first in the least significant bit of the
// first word, as an HFE byte holds them; cells past `count` are ignored.
TrackPass scanMfmFields(std::span<const uint64_t> cells, size_t count, bool strictClock = false);

}  // namespace pc
