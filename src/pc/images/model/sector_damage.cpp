/*
 * Helpers for the image writers: looking up a planned fault, and checking and addressing raw side
 * dumps.
 */
#include "sector_damage.h"

#include <stdexcept>

namespace pc {

namespace {
constexpr size_t trackBytes = static_cast<size_t>(dumpSectorsPerTrack) * dumpSectorBytes;
}

// The first match wins when a sector is listed twice.
std::optional<SectorFault> faultAt(const std::vector<SectorDamage>& damage, int cylinder, int head, int sector)
{
    for (const SectorDamage& d : damage) {
        if (d.cylinder == cylinder && d.head == head && d.sector == sector) return d.fault;
    }
    return std::nullopt;
}

// Sides of zero bytes pass and give 0; 161280 bytes give 35.
int trackCount(const DiskSides& sides)
{
    if (sides.empty() || sides.size() > 2) throw std::invalid_argument("a disk has one or two sides");
    for (const std::vector<uint8_t>& side : sides) {
        if (side.size() % trackBytes != 0 || side.size() != sides[0].size()) {
            throw std::invalid_argument("sides must be whole tracks of the same count");
        }
    }
    return static_cast<int>(sides[0].size() / trackBytes);
}

// Only head is checked, by at(). Cylinder 17, sector 3 lies at 17 * 4608 + 512 = 78848.
const uint8_t* sectorData(const DiskSides& sides, int cylinder, int head, int sector)
{
    return sides.at(static_cast<size_t>(head)).data() + static_cast<size_t>(cylinder) * trackBytes +
        static_cast<size_t>(sector - 1) * dumpSectorBytes;
}

}  // namespace pc
