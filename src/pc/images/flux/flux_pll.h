#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "cell_decoder.h"

namespace pc {

// The data separator of a drive: a clock locked to the flux transitions,
// following the drive's speed drift (frequency) and timing noise (phase) so
// that each transition falls in the right bit cell.
class FluxPll {
public:
    explicit FluxPll(double cellNs) : nominal_(cellNs), period_(cellNs), inversePeriod_(1 / cellNs) {}

    // The time since the previous transition: the empty cells, then the one
    // holding this transition, go to the decoder.
    void transition(double intervalNs, CellDecoder& decoder)
    {
        const double sincePhase = intervalNs + residual_;
        // Rounded to the nearest cell; lround is slow and the value is positive.
        long cells = sincePhase > period_ ? static_cast<long>(sincePhase * inversePeriod_ + 0.5) : 1;
        // Past a few dozen empty cells the track holds no data; the clock
        // starts again at the next transition.
        if (cells > longestRun) {
            for (long i = 0; i < longestRun; ++i) decoder.push(false);
            residual_ = 0;
            return;
        }
        decoder.pushRun(static_cast<unsigned>(cells - 1));
        const double error = sincePhase - static_cast<double>(cells) * period_;
        period_ += frequencyGain * error * reciprocals[static_cast<size_t>(cells)];
        if (period_ < nominal_ * (1 - range)) period_ = nominal_ * (1 - range);
        if (period_ > nominal_ * (1 + range)) period_ = nominal_ * (1 + range);
        // The period moves by a small fraction a step: one Newton step keeps
        // its inverse exact, and a transition costs no division.
        inversePeriod_ *= 2 - period_ * inversePeriod_;
        residual_ = error * (1 - phaseGain);
    }

private:
    static constexpr long longestRun = 64;
    static constexpr std::array<double, longestRun + 1> reciprocals = [] {
        std::array<double, longestRun + 1> table{};
        for (size_t i = 1; i < table.size(); ++i) table[i] = 1.0 / static_cast<double>(i);
        return table;
    }();
    static constexpr double phaseGain = 0.3;
    static constexpr double frequencyGain = 0.02;
    static constexpr double range = 0.1;

    double nominal_;
    double period_;
    double inversePeriod_;
    double residual_ = 0;
};

}  // namespace pc
