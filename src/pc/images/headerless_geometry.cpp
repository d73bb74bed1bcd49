#include "headerless_geometry.h"

#include <array>

namespace pc {

namespace {

constexpr size_t sectorBytes = 256;
constexpr size_t sectorsPerTrack = 18;
constexpr size_t trackBytes = sectorBytes * sectorsPerTrack;
constexpr unsigned directoryTrack = 17;
constexpr unsigned granuleTableSector = 2;
constexpr unsigned firstDirectorySector = 3;
constexpr unsigned directorySectors = 9;
constexpr size_t entryBytes = 32;

// Track counts a CoCo drive had; a side of any other count is no drive's.
constexpr std::array driveTracks{35u, 40u, 80u};

bool isDriveTracks(unsigned tracks)
{
    for (unsigned t : driveTracks) {
        if (t == tracks) return true;
    }
    return false;
}

bool isGranuleValue(uint8_t value, unsigned index, unsigned granules)
{
    if (value == 0xFF || (value >= 0xC0 && value <= 0xC9)) return true;
    return value < granules && value != index;  // no granule is its own successor
}

// The granule table and the directory of side 0 as Disk BASIC leaves them:
// every table byte a free mark, a last-granule mark or another granule of
// the disk, the rest of the sector zero, and every live entry's type, flag
// and first granule in range. A blank or zeroed track is not sound.
bool soundDirectoryTrack(std::span<const uint8_t> data, unsigned tracks, unsigned sides)
{
    const unsigned granules = 2 * (tracks - 1);
    auto sector = [&](unsigned id) { return data.subspan((directoryTrack * sides * sectorsPerTrack + id - 1) * sectorBytes, sectorBytes); };
    const std::span<const uint8_t> table = sector(granuleTableSector);
    for (unsigned i = 0; i < sectorBytes; ++i) {
        if (i < granules ? !isGranuleValue(table[i], i, granules) : table[i] != 0) return false;
    }
    for (unsigned s = 0; s < directorySectors; ++s) {
        const std::span<const uint8_t> entries = sector(firstDirectorySector + s);
        for (size_t at = 0; at < sectorBytes; at += entryBytes) {
            const std::span<const uint8_t> entry = entries.subspan(at, entryBytes);
            if (entry[0] == 0x00 || entry[0] == 0xFF) continue;
            if (entry[11] > 3 || (entry[12] != 0x00 && entry[12] != 0xFF) || entry[13] >= granules) return false;
        }
    }
    return true;
}

std::string describe(unsigned tracks, unsigned sides)
{
    return std::to_string(tracks) + " tracks on " + (sides == 1 ? "one side" : "two sides");
}

}  // namespace

DumpGeometry headerlessGeometry(std::span<const uint8_t> data, unsigned trackCount)
{
    const bool oneSide = isDriveTracks(trackCount);
    // 80 is the one count that passes both tests; 70 and 160 pass just this one.
    const bool twoSides = trackCount % 2 == 0 && isDriveTracks(trackCount / 2);
    if (!twoSides) return {trackCount, 1, ""};
    if (!oneSide) return {trackCount / 2, 2, ""};
    // The directory checks below take subspans, which must lie inside the data.
    if (data.size() < trackBytes * trackCount) return {trackCount, 1, ""};

    const bool oneSideSound = soundDirectoryTrack(data, trackCount, 1);
    const bool twoSidesSound = soundDirectoryTrack(data, trackCount / 2, 2);
    const std::string sizeText = std::to_string(data.size()) + " bytes with no header fit " +
                                 describe(trackCount, 1) + " or " + describe(trackCount / 2, 2) + "; read as ";
    if (twoSidesSound && !oneSideSound) {
        return {trackCount / 2, 2, sizeText + describe(trackCount / 2, 2) + ", whose track 17 holds the directory"};
    }
    if (oneSideSound && !twoSidesSound) {
        return {trackCount, 1, sizeText + describe(trackCount, 1) + ", whose track 17 holds the directory"};
    }
    return {trackCount, 1, sizeText + describe(trackCount, 1) + ", the order the file holds the tracks in"};
}

}  // namespace pc
