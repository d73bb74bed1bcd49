#include "mfm_flux_cells.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace pc {

namespace {

// A place in the flux, in cells: 32 bits of fraction keep a revolution's
// 100,000 cells well within reach of the double clock's rounding.
constexpr int fractionBits = 32;
constexpr int64_t oneCell = int64_t{1} << fractionBits;
constexpr int64_t halfCell = oneCell / 2;
// Longer runs than this hold no data: the clock starts again after them.
constexpr int64_t longestRun = 64;

// FluxPll's defaults.
constexpr double phaseGain = 0.3;
constexpr double frequencyGain = 0.02;
constexpr double range = 0.1;

constexpr int keptBits = 16;
constexpr int64_t phaseKept = static_cast<int64_t>((1 - phaseGain) * (1 << keptBits) + 0.5);
// The share of a phase error that moves the clock, over the cells of its
// run, as FluxPll moves its period.
constexpr int shareBits = 24;
constexpr std::array<int64_t, longestRun + 1> frequencyShares = [] {
    std::array<int64_t, longestRun + 1> table{};
    for (size_t cells = 1; cells < table.size(); ++cells)
        table[cells] = static_cast<int64_t>(frequencyGain / static_cast<double>(cells) * (1 << shareBits) + 0.5);
    return table;
}();
// The frequency moves by a few parts in a thousand a transition: summed
// over a few, it keeps off the phase's chain of dependent steps.
constexpr unsigned frequencyEvery = 8;

// Any interval with 65,536 ticks carried is a run too long, however many.
constexpr int64_t carriedTicks = 65536;

int64_t cellsPerTick(double ticksPerCell) { return static_cast<int64_t>(std::ldexp(1 / ticksPerCell, fractionBits)); }

}  // namespace

size_t mfmFluxCells(std::span<const uint8_t> flux, double tickNs, double cellNs, std::span<uint64_t> words)
{
    const double ticksPerCell = cellNs / tickNs;
    const int64_t slowest = cellsPerTick(ticksPerCell * (1 + range));
    const int64_t quickest = cellsPerTick(ticksPerCell * (1 - range));
    int64_t rate = cellsPerTick(ticksPerCell);
    // The share of the last transition's phase error kept, and half a cell
    // to round: its place in its cell taken straight, the error's middle
    // folded into a constant, so that one transition waits on the last for
    // only a multiply and two adds.
    const int64_t leadBase = halfCell - (halfCell * phaseKept >> keptBits);
    int64_t lead = halfCell;
    int64_t frequency = 0;
    unsigned untilFrequency = frequencyEvery;
    size_t last = ~size_t{0};  // the cell of the last transition
    const uint8_t* at = flux.data();
    const uint8_t* const end = at + flux.size() / 2 * 2;
    const auto value = [](const uint8_t* bytes) { return int64_t{bytes[0]} << 8 | bytes[1]; };
    while (at != end) {
        int64_t ticks = value(at);
        at += 2;
        if (ticks == 0) [[unlikely]] {
            while (at != end && value(at) == 0) at += 2;
            if (at == end) break;
            ticks = carriedTicks + value(at);
            at += 2;
        }
        const int64_t place = ticks * rate + lead;
        int64_t cells = place >> fractionBits;
        int64_t phase = place & (oneCell - 1);  // where in its cell it fell
        if (static_cast<uint64_t>(cells - 1) >= longestRun) [[unlikely]] {
            if (cells > longestRun) {
                last += longestRun;
                lead = halfCell;
                continue;
            }
            // Within half a cell of the last: no cell holds two.
            phase = place - oneCell;
            cells = 1;
        }
        lead = (phase * phaseKept >> keptBits) + leadBase;
        frequency += (phase - halfCell) * frequencyShares[static_cast<size_t>(cells)];
        if (--untilFrequency == 0) {
            untilFrequency = frequencyEvery;
            rate -= rate * (frequency >> fractionBits) >> shareBits;
            rate = std::clamp(rate, slowest, quickest);
            frequency = 0;
        }
        last += static_cast<size_t>(cells);
        if (last / 64 >= words.size()) [[unlikely]] {
            std::fill(words.begin(), words.end(), 0);
            return tooManyCells;
        }
        words[last / 64] |= uint64_t{1} << (last % 64);
    }
    return last + 1;
}

}  // namespace pc
