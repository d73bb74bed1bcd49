#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace pc {

// Track counts a CoCo drive had; a side of any other count is no drive's.
inline constexpr std::array driveTrackCounts{35u, 40u, 80u};

// "40 tracks on two sides".
std::string geometryText(unsigned tracks, unsigned sides);

// How a sector dump with no header is laid out: its size alone says it,
// except for sizes that fit two geometries.
struct DumpGeometry {
    unsigned tracks = 0;  // per side
    unsigned sides = 1;
    std::string note;  // set when the size fit more than one geometry
};

// `trackCount` whole tracks of 18 sectors of 256 bytes. 80 tracks could be
// one side of 80 or two of 40: the geometry whose track 17 holds more
// evidence of a granule table and directory is taken, and the note says
// which.
DumpGeometry headerlessGeometry(std::span<const uint8_t> data, unsigned trackCount);

}  // namespace pc
