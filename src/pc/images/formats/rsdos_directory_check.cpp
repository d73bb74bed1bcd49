#include "rsdos_directory_check.h"

#include <algorithm>

namespace pc {

namespace {

constexpr uint8_t freeGranule = 0xFF;
constexpr uint8_t firstTerminal = 0xC0;
constexpr uint8_t lastTerminal = 0xC9;
constexpr size_t entryBytes = 32;
constexpr uint8_t entryKilled = 0x00;
constexpr uint8_t directoryEnd = 0xFF;
constexpr uint8_t highestFileType = 3;

bool soundTable(std::span<const uint8_t> table, int granules)
{
    for (int g = 0; g < granules; ++g) {
        const uint8_t value = table[static_cast<size_t>(g)];
        const bool next = value < granules && value != g;
        if (value != freeGranule && !next && (value < firstTerminal || value > lastTerminal)) return false;
    }
    // An erased sector is all FFh; a written table is zero after its granules.
    return std::all_of(table.begin() + granules, table.end(), [](uint8_t b) { return b == 0; });
}

bool soundEntry(std::span<const uint8_t> entry, std::span<const uint8_t> table, int granules)
{
    const uint8_t first = entry[13];
    const unsigned lastSectorBytes = entry[14] * 256u + entry[15];
    return entry[11] <= highestFileType && (entry[12] == 0x00 || entry[12] == 0xFF) && first < granules &&
        table[first] != freeGranule && lastSectorBytes <= rsdosSectorBytes;
}

}  // namespace

bool holdsRsdosDirectory(std::span<const uint8_t> sectors, int granules)
{
    if (sectors.size() < rsdosDirectorySectors * rsdosSectorBytes || granules < 1 ||
        static_cast<size_t>(granules) > rsdosSectorBytes) {
        return false;
    }
    const std::span<const uint8_t> table = sectors.first(rsdosSectorBytes);
    if (!soundTable(table, granules)) return false;
    const std::span<const uint8_t> directory =
        sectors.subspan(rsdosSectorBytes, (rsdosDirectorySectors - 1) * rsdosSectorBytes);
    for (size_t at = 0; at < directory.size(); at += entryBytes) {
        const std::span<const uint8_t> entry = directory.subspan(at, entryBytes);
        if (entry[0] == directoryEnd) break;
        if (entry[0] != entryKilled && !soundEntry(entry, table, granules)) return false;
    }
    return true;
}

}  // namespace pc
