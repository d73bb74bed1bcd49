#include "mfm_flux_cells.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "flux_pll.h"

namespace pc {

namespace {

// A place in the flux, in cells: 32 bits of fraction keep a revolution's
// 100,000 cells well within reach of the double clock's rounding.
constexpr int fractionBits = 32;
constexpr int64_t oneCell = int64_t{1} << fractionBits;
constexpr int64_t halfCell = oneCell / 2;
// Longer runs than this hold no data: the clock starts again after them.
constexpr int64_t longestRun = 64;

// The gains and range of FluxPll's defaults.
constexpr PllSettings defaults{};

constexpr int keptBits = 16;
constexpr int64_t phaseKept = static_cast<int64_t>((1 - defaults.phaseGain) * (1 << keptBits) + 0.5);
// The share of a phase error that moves the clock. FluxPll shares it over
// the cells of its run; here every error takes the share of a run of three
// cells, about an MFM run's mean, so that a transition only adds its phase
// to a sum: a first reading taken whole needs no closer clock, and one
// that does not read whole is read again by FluxPll itself.
constexpr int shareBits = 24;
constexpr int64_t frequencyShare = static_cast<int64_t>(defaults.frequencyGain / 3 * (1 << shareBits) + 0.5);
// The frequency moves by a few parts in a thousand a transition: summed
// over a few, and moved a block late, it keeps off the phase's chain of
// dependent steps.
constexpr unsigned frequencyEvery = 8;

// A cell's bit in its word, looked up: a shift by a count in a register
// costs several steps on common machines, and each transition takes one.
constexpr std::array<uint64_t, 64> cellBits = [] {
    std::array<uint64_t, 64> table{};
    for (size_t cell = 0; cell < table.size(); ++cell) table[cell] = uint64_t{1} << cell;
    return table;
}();

// Any interval with 65,536 ticks carried is a run too long, however many.
constexpr int64_t carriedTicks = 65536;

int64_t cellsPerTick(double ticksPerCell) { return static_cast<int64_t>(std::ldexp(1 / ticksPerCell, fractionBits)); }

}  // namespace

size_t mfmFluxCells(std::span<const uint8_t> flux, double tickNs, double cellNs, std::span<uint64_t> words,
                    uint64_t& elapsed)
{
    // A local, which the stores into the words cannot be taken to change.
    uint64_t ticks = 0;
    const double ticksPerCell = cellNs / tickNs;
    const int64_t slowest = cellsPerTick(ticksPerCell * (1 + defaults.range));
    const int64_t quickest = cellsPerTick(ticksPerCell * (1 - defaults.range));
    int64_t rate = cellsPerTick(ticksPerCell);
    // The share of the last transition's phase error kept, and half a cell
    // to round: the last place in its cell taken straight, the error's
    // middle and the half folded into a constant added beforehand, so that
    // one transition waits on the last for only a multiply and an add.
    const int64_t leadBase = halfCell - (halfCell * phaseKept >> keptBits);
    const int64_t noLead = halfCell - leadBase;
    int64_t lead = noLead;
    int64_t phases = 0;      // the phases summed since the clock last moved
    int64_t phasesSeen = 0;  // and how many
    unsigned untilFrequency = frequencyEvery;
    size_t last = ~size_t{0};  // the cell of the last transition
    // One transition `interval` ticks after the last: into its cell, the
    // clock's phase moved on.
    const auto transition = [&](int64_t interval) {
        ticks += static_cast<uint64_t>(interval);
        const int64_t place = (interval * rate + leadBase) + lead;
        int64_t cells = place >> fractionBits;
        int64_t phase = place & (oneCell - 1);  // where in its cell it fell
        if (static_cast<uint64_t>(cells - 1) >= longestRun) [[unlikely]] {
            if (cells > longestRun) {
                last += longestRun;
                lead = noLead;
                phases += halfCell;  // no error
                return;
            }
            // Within half a cell of the last: no cell holds two.
            phase = place - oneCell;
            cells = 1;
        }
        lead = phase * phaseKept >> keptBits;
        phases += phase;
        last += static_cast<size_t>(cells);
        words[last / 64] |= cellBits[last % 64];
    };
    // The frequency a block of transitions gave moves the clock after the
    // next block: the next block's phase need not wait on it.
    int64_t moving = 0;
    const auto moveFrequency = [&] {
        rate -= rate * (moving >> fractionBits) >> shareBits;
        rate = std::clamp(rate, slowest, quickest);
        moving = (phases - phasesSeen * halfCell) * frequencyShare;
        phases = 0;
        phasesSeen = 0;
    };
    // Whether `transitions` more fit: each moves at most a run on.
    const auto room = [&](size_t transitions) { return (last + 1 + transitions * longestRun) / 64 < words.size(); };
    const uint8_t* at = flux.data();
    const uint8_t* const end = at + flux.size() / 2 * 2;
    const auto value = [](const uint8_t* bytes) { return int64_t{bytes[0]} << 8 | bytes[1]; };
    while (at != end) {
        // A block of values with no 0 among them, with one test of the room
        // left and the frequency moved after.
        if (end - at >= 2 * static_cast<std::ptrdiff_t>(frequencyEvery) && room(frequencyEvery)) {
            std::array<uint64_t, frequencyEvery / 4> four{};
            std::memcpy(four.data(), at, sizeof four);
            uint64_t zeros = 0;
            for (uint64_t& values : four) {
                zeros |= (values - 0x0001000100010001) & ~values & 0x8000800080008000;
                if constexpr (std::endian::native == std::endian::little) values = __builtin_bswap64(values);
            }
            if (zeros == 0) [[likely]] {
                for (const uint64_t values : four) {
                    for (int shift = 48; shift >= 0; shift -= 16) {
                        transition(static_cast<int64_t>(values >> shift & 0xFFFF));
                    }
                }
                phasesSeen += frequencyEvery;
                moveFrequency();
                untilFrequency = frequencyEvery;
                at += 2 * frequencyEvery;
                continue;
            }
        }
        if (!room(1)) {
            std::fill(words.begin(), words.end(), 0);
            return tooManyCells;
        }
        int64_t interval = value(at);
        at += 2;
        if (interval == 0) {
            const uint8_t* const zeros = at - 2;
            while (at != end && value(at) == 0) at += 2;
            if (at == end) break;
            // Each 0 adds to the time, though the clock takes one as it takes many.
            ticks += static_cast<uint64_t>(carriedTicks * ((at - zeros) / 2 - 1));
            interval = carriedTicks + value(at);
            at += 2;
        }
        transition(interval);
        ++phasesSeen;
        if (--untilFrequency == 0) {
            moveFrequency();
            untilFrequency = frequencyEvery;
        }
    }
    elapsed = ticks;
    return last + 1;
}

}  // namespace pc
