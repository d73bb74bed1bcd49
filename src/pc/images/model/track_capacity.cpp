/*
 * Totals a track's sector bytes and words the error when they exceed its capacity.
 */
#include "track_capacity.h"

namespace pc {

// Eighteen 256-byte sectors count 18 * 266 = 4788, gaps left out.
size_t sectorBytes(const Track& track)
{
    size_t bytes = 0;
    for (const Sector& s : track.sectors) bytes += sectorFootprint(s.data.size());
    return bytes;
}

std::string overfullTrack(size_t bytes, unsigned kbitsPerSecond)
{
    // An exact fit passes: 6250 at 250 kbit/s.
    if (bytes <= trackCapacity(kbitsPerSecond)) return "";
    return "its sectors take " + std::to_string(bytes) + " bytes, more than the " +
        std::to_string(trackCapacity(kbitsPerSecond)) + " a track holds at " + std::to_string(kbitsPerSecond) +
        " kbit/s";
}

}  // namespace pc
