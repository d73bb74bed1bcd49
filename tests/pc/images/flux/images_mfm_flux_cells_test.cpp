// The quick clock: the cells it gives for flux are the cells the flux was
// written from, while the disk turns at another speed or drifts, and runs
// too long to hold data are cut as the drive's clock cuts them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "pc/images/flux/mfm_flux_cells.h"
#include "pc/images/flux/track_cells.h"
#include "support/flux_patterns.h"

namespace {

using Bytes = std::vector<uint8_t>;
using testing_support::Drift;
using testing_support::patternDisk;

constexpr double tickNs = 25;
constexpr double cellNs = 2000;

void putValue(Bytes& flux, unsigned ticks)
{
    flux.push_back(static_cast<uint8_t>(ticks >> 8));
    flux.push_back(static_cast<uint8_t>(ticks));
}

// Flux of runs of cells, each `cells` long with its transition in the last.
Bytes fluxOf(const std::vector<unsigned>& runs)
{
    Bytes flux;
    for (unsigned cells : runs) putValue(flux, static_cast<unsigned>(cells * cellNs / tickNs));
    return flux;
}

// The cells as the clock gives them, one a byte.
std::vector<uint8_t> cellsOf(const Bytes& flux, size_t words = 4096)
{
    std::vector<uint64_t> out(words);
    uint64_t elapsed = 0;
    const size_t count = pc::mfmFluxCells(flux, tickNs, cellNs, out, elapsed);
    if (count == pc::tooManyCells) return {};
    std::vector<uint8_t> cells(count);
    for (size_t i = 0; i < count; ++i) cells[i] = static_cast<uint8_t>(out[i / 64] >> (i % 64) & 1);
    for (size_t i = count; i < words * 64; ++i) EXPECT_EQ(out[i / 64] >> (i % 64) & 1, 0u) << "cell " << i;
    return cells;
}

// The ticks the clock counts to the last transition.
uint64_t elapsedOf(const Bytes& flux)
{
    std::vector<uint64_t> out(4096);
    uint64_t elapsed = 0;
    EXPECT_NE(pc::mfmFluxCells(flux, tickNs, cellNs, out, elapsed), pc::tooManyCells);
    return elapsed;
}

class QuickClockFollows : public ::testing::TestWithParam<Drift> {};

TEST_P(QuickClockFollows, givesTheCellsTheFluxWasWrittenFrom)
{
    std::vector<uint8_t> written = pc::trackCells(patternDisk(), 17, 0, {false, 4, {}});
    Bytes flux;
    double carried = 0;  // what whole ticks left over, as a drive's counter keeps it
    uint64_t elapsed = 0;
    for (const double sinceLast : testing_support::driftingIntervals(written, cellNs, GetParam())) {
        const double ticks = std::floor((sinceLast + carried) / tickNs);
        carried += sinceLast - ticks * tickNs;
        putValue(flux, static_cast<unsigned>(ticks));
        elapsed += static_cast<uint64_t>(ticks);
    }
    while (!written.empty() && written.back() == 0) written.pop_back();
    EXPECT_EQ(cellsOf(flux), written);
    EXPECT_EQ(elapsedOf(flux), elapsed);
}

INSTANTIATE_TEST_SUITE_P(, QuickClockFollows,
                         ::testing::Values(Drift{"nominal", 1.0, 1.0}, Drift{"fivePercentSlow", 1.05, 1.05},
                                           Drift{"speedingUp", 1.0, 0.94}, Drift{"slowingDown", 1.0, 1.06}),
                         [](const auto& info) { return std::string(info.param.name); });

// Cells with a transition at each of `ones`, `count` in all.
std::vector<uint8_t> cellsWithOnes(size_t count, const std::vector<size_t>& ones)
{
    std::vector<uint8_t> cells(count);
    for (size_t one : ones) cells[one] = 1;
    return cells;
}

// More than 64 cells without a transition hold no data: 64 empty cells,
// and the clock starts again at the next transition.
TEST(QuickClock, cutsALongRunAt64EmptyCells)
{
    EXPECT_EQ(cellsOf(fluxOf({2, 3, 100, 2})), cellsWithOnes(71, {1, 4, 70}));
}

// A 0 adds 65,536 ticks to the next value: a long run however many there
// are, though each counts in the time; 0s at the end add nothing.
TEST(QuickClock, carriesZerosIntoTheNextValue)
{
    Bytes flux = fluxOf({2});
    for (int zeros = 0; zeros < 3; ++zeros) putValue(flux, 0);
    putValue(flux, 80);
    putValue(flux, 0);
    putValue(flux, 0);
    const Bytes tail = fluxOf({2, 2});
    flux.insert(flux.end() - 4, tail.begin(), tail.end());
    EXPECT_EQ(cellsOf(flux), cellsWithOnes(70, {1, 67, 69}));
    EXPECT_EQ(elapsedOf(flux), 160 + 3 * 65536 + 80 + 2 * 160u);
}

// The words hold 192 cells: the clock stops within a long run of the end.
TEST(QuickClock, givesUpWhereTheCellsNearlyFillTheWords)
{
    std::vector<unsigned> runs(100, 2);
    EXPECT_EQ(cellsOf(fluxOf(runs), 5).size(), 200u);
    std::vector<uint64_t> words(3, 0);
    uint64_t elapsed = 0;
    EXPECT_EQ(pc::mfmFluxCells(fluxOf(runs), tickNs, cellNs, words, elapsed), pc::tooManyCells);
    EXPECT_EQ(words, std::vector<uint64_t>(3, 0));
}

}  // namespace
