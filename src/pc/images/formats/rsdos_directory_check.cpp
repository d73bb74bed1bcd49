#include "rsdos_directory_check.h"

#include <algorithm>
#include <array>
#include <vector>

namespace pc {

namespace {

constexpr uint8_t freeGranule = 0xFF;
constexpr uint8_t firstTerminal = 0xC0;
constexpr uint8_t lastTerminal = 0xC9;
constexpr size_t entryBytes = 32;
constexpr size_t entryNameBytes = 11;
constexpr uint8_t entryKilled = 0x00;
constexpr uint8_t directoryEnd = 0xFF;
constexpr uint8_t highestFileType = 3;

// The granules of 35, 40 and 80 tracks.
constexpr std::array tableSizes{68, 78, 158};

bool isTerminal(uint8_t value) { return value >= firstTerminal && value <= lastTerminal; }

bool allZero(std::span<const uint8_t> bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; });
}

// A table written for fewer tracks than the image holds ends in the zeros
// written after it, which are no granule values.
int writtenGranules(std::span<const uint8_t> table, int granules)
{
    for (int size : tableSizes) {
        if (size < granules && allZero(table.subspan(static_cast<size_t>(size), static_cast<size_t>(granules - size))))
            return size;
    }
    return granules;
}

// One point for each used granule whose value a sound table could hold (a
// file's last granule, or a next granule that is in use and no other
// granule's next), one off for each that no table could; free granules are
// no evidence either way, since an erased track is all FFh.
int tableEvidence(std::span<const uint8_t> table, int granules)
{
    std::vector<bool> claimed(static_cast<size_t>(granules), false);
    int points = 0;
    const int written = writtenGranules(table, granules);
    for (int g = 0; g < written; ++g) {
        const uint8_t value = table[static_cast<size_t>(g)];
        if (value == freeGranule) continue;
        const bool next = value < granules && value != g && table[value] != freeGranule && !claimed[value];
        if (next) claimed[value] = true;
        points += next || isTerminal(value) ? 1 : -1;
    }
    // Disk BASIC writes zeros after the table; other tools leave FFh there.
    return points + (allZero(table.subspan(static_cast<size_t>(written))) ? 1 : 0);
}

bool chainEnds(std::span<const uint8_t> table, int granules, uint8_t first)
{
    uint8_t g = first;
    for (int steps = 0; steps < granules && g < granules; ++steps) g = table[g];
    return isTerminal(g);
}

int point(bool sound) { return sound ? 1 : -1; }

// A point for each field that holds what Disk BASIC writes there, one off
// for each that does not: a damaged entry still scores its sound fields.
int entryEvidence(std::span<const uint8_t> entry, std::span<const uint8_t> table, int granules)
{
    const bool printableName =
        std::all_of(entry.begin(), entry.begin() + entryNameBytes, [](uint8_t c) { return c >= 0x20 && c < 0x7F; });
    const uint8_t first = entry[13];
    const bool firstInUse = first < granules && table[first] != freeGranule;
    const unsigned lastSectorBytes = entry[14] * 256u + entry[15];
    return point(printableName) + point(entry[11] <= highestFileType) + point(entry[12] == 0x00 || entry[12] == 0xFF) +
        point(firstInUse) + point(firstInUse && chainEnds(table, granules, first)) +
        point(lastSectorBytes <= rsdosSectorBytes);
}

}  // namespace

int directoryEvidence(std::span<const uint8_t> sectors, int granules)
{
    if (sectors.size() < rsdosDirectorySectors * rsdosSectorBytes || granules < 1 ||
        static_cast<size_t>(granules) > rsdosSectorBytes) {
        return 0;
    }
    const std::span<const uint8_t> table = sectors.first(rsdosSectorBytes);
    int points = tableEvidence(table, granules);
    const std::span<const uint8_t> directory =
        sectors.subspan(rsdosSectorBytes, (rsdosDirectorySectors - 1) * rsdosSectorBytes);
    for (size_t at = 0; at < directory.size(); at += entryBytes) {
        const std::span<const uint8_t> entry = directory.subspan(at, entryBytes);
        if (entry[0] == directoryEnd) break;
        if (entry[0] != entryKilled) points += entryEvidence(entry, table, granules);
    }
    return points;
}

bool holdsRsdosDirectory(std::span<const uint8_t> sectors, int granules)
{
    return directoryEvidence(sectors, granules) > 0;
}

bool diskHoldsRsdosDirectory(const FloppyDisk& disk)
{
    const Track* track = disk.track(static_cast<int>(rsdosDirectoryTrack), 0);
    if (track == nullptr) return false;
    std::vector<uint8_t> sectors;
    for (size_t n = 0; n < rsdosDirectorySectors; ++n) {
        const size_t id = rsdosDirectoryFirstSector + n;
        const auto found = std::find_if(track->sectors.begin(), track->sectors.end(), [id](const Sector& sector) {
            return sector.id == id && sector.readStatus == sector_status::good &&
                sector.data.size() == rsdosSectorBytes;
        });
        if (found == track->sectors.end()) return false;
        sectors.insert(sectors.end(), found->data.begin(), found->data.end());
    }
    return holdsRsdosDirectory(sectors, rsdosGranules(disk.cylinders()));
}

int rsdosGranules(int cylinders) { return cylinders == 40 || cylinders == 80 ? 2 * (cylinders - 1) : 68; }

int rsdosGranuleTrack(int granule) { return granule / 2 + (granule >= 34 ? 1 : 0); }

int rsdosGranuleFirstSector(int granule) { return granule % 2 == 0 ? 1 : 10; }

}  // namespace pc
