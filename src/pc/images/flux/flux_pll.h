#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "cell_decoder.h"

namespace pc {

// How a data separator follows the flux: the share of each phase error it
// corrects at once, the share that moves its clock, how far the clock may
// stray from the nominal cell, and after how many transitions in a row off
// by more than a third of a cell it takes the clock back to the nominal
// rate (0: never).
struct PllSettings {
    double phaseGain = 0.3;
    double frequencyGain = 0.02;
    double range = 0.1;
    unsigned relockAfter = 0;
};

// The data separator of a drive: a clock locked to the flux transitions,
// following the drive's speed drift (frequency) and timing noise (phase) so
// that each transition falls in the right bit cell.
class FluxPll {
public:
    explicit FluxPll(double cellNs, const PllSettings& settings = {})
        : settings_(settings), phaseKept_(1 - settings.phaseGain), nominal_(cellNs),
          shortestPeriod_(cellNs * (1 - settings.range)), longestPeriod_(cellNs * (1 + settings.range)),
          period_(cellNs), inversePeriod_(1 / cellNs)
    {
    }

    // The time since the previous transition: the empty cells, then the one
    // holding this transition, go to the decoder. `otherWay` puts the
    // transition in the cell next to the nearest, on the side it leans to:
    // a second guess at a transition the clock was least sure of.
    void transition(double intervalNs, CellDecoder& decoder, bool otherWay = false)
    {
        give(step(intervalNs, otherWay), decoder);
    }

    // `transition` in two halves, for a reader that runs several clocks
    // side by side and hands each its cells after: the cells from the
    // previous transition to this one, the clock moved on, or 0 past a few
    // dozen empty cells (the track holds no data there, and the clock
    // starts again at the next transition).
    long step(double intervalNs, bool otherWay = false)
    {
        const double sincePhase = intervalNs + residual_;
        const double exact = sincePhase * inversePeriod_;
        long cells = nearest(exact);
        exact_ = exact;
        if (otherWay) cells = exact > static_cast<double>(cells) || cells == 1 ? cells + 1 : cells - 1;
        if (cells > longestRun) {
            residual_ = 0;
            return 0;
        }
        const double error = sincePhase - static_cast<double>(cells) * period_;
        period_ += settings_.frequencyGain * error * reciprocals[static_cast<size_t>(cells)];
        period_ = std::min(std::max(period_, shortestPeriod_), longestPeriod_);
        if (settings_.relockAfter != 0) relock(error);
        // The period moves by a small fraction a step: one Newton step keeps
        // its inverse exact, and a transition costs no division.
        inversePeriod_ *= 2 - period_ * inversePeriod_;
        residual_ = error * phaseKept_;
        return cells;
    }

    // What `step` gave, to the decoder.
    static void give(long cells, CellDecoder& decoder)
    {
        if (cells == 0) {
            for (long i = 0; i < longestRun; i += 32) decoder.pushCells(0, 32);
            return;
        }
        decoder.pushRun(static_cast<unsigned>(cells - 1));
    }

    // How far the last transition fell from the middle of its cell, in
    // cells: near 0.5 it could as well have been in the next.
    double doubt() const { return std::abs(exact_ - static_cast<double>(nearest(exact_))); }

private:
    static constexpr long longestRun = 64;
    static constexpr std::array<double, longestRun + 1> reciprocals = [] {
        std::array<double, longestRun + 1> table{};
        for (size_t i = 1; i < table.size(); ++i) table[i] = 1.0 / static_cast<double>(i);
        return table;
    }();
    // Rounded to the nearest cell, at least one: lround is slow, and this
    // and the clamp in `step` compile to no branch.
    static long nearest(double cells) { return std::max(1L, static_cast<long>(cells + 0.5)); }
    void relock(double error)
    {
        offBeat_ = std::abs(error) * inversePeriod_ > 1.0 / 3 ? offBeat_ + 1 : 0;
        if (offBeat_ < settings_.relockAfter) return;
        offBeat_ = 0;
        period_ = nominal_;
        inversePeriod_ = 1 / nominal_;
    }

    PllSettings settings_;
    double phaseKept_;  // the share of a phase error left for later
    double nominal_;
    double shortestPeriod_;  // the clock's range about the nominal cell
    double longestPeriod_;
    double period_;
    double inversePeriod_;
    double residual_ = 0;
    double exact_ = 0;  // the last transition's place, in cells
    unsigned offBeat_ = 0;
};

}  // namespace pc
