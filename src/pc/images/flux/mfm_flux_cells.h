#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

namespace pc {

// The bit cells of one revolution of MFM flux (big-endian 16-bit tick
// counts, a 0 adding 65,536 ticks to the next) as a cheap clock gives them:
// the drive's clock with FluxPll's default gains and range, in fixed point,
// the frequency moved every few transitions by their summed phase errors,
// each as if its run were three cells long. It puts nearly every
// transition of a sound track in the cell the drive's clock does; a track
// it reads whole needs no other reading. The cells go into `words` as the
// field scanner takes them, the first in the least significant bit of the
// first word: `words` must be zero, and is zero past the cells after.
// Gives the count of cells, or `tooManyCells` (and `words` zero) when they
// come within 64 cells of filling `words`; `elapsed` the ticks from the
// start to the last transition.
size_t mfmFluxCells(std::span<const uint8_t> flux, double tickNs, double cellNs, std::span<uint64_t> words,
                    uint64_t& elapsed);

constexpr size_t tooManyCells = ~size_t{0};

}  // namespace pc
