/*
 * Makes a disk side with known bytes, and turns track cells into flux intervals at a changing
 * speed.
 */
#include "flux_patterns.h"

namespace testing_support {

pc::DiskSides patternDisk()
{
    std::vector<uint8_t> side;
    for (size_t i = 0; i < size_t{35} * 18 * 256; ++i) side.push_back(static_cast<uint8_t>(i * 7 + i / 256));
    return {side};
}

std::vector<double> driftingIntervals(const std::vector<uint8_t>& cells, double cellNs, const Drift& drift)
{
    std::vector<double> intervals;
    double sinceLast = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
        const double share = static_cast<double>(i) / static_cast<double>(cells.size());
        sinceLast += cellNs * (drift.startSpeed + (drift.endSpeed - drift.startSpeed) * share);
        // Empty cells only lengthen the running time: cells 0, 0, 1 at a steady 2000 ns give one
        // interval of 6000.
        if (!cells[i]) continue;
        intervals.push_back(sinceLast);
        sinceLast = 0;
    }
    return intervals;
}

}  // namespace testing_support
