/*
 * Writes the given header unchanged, then 18 sectors a track in ID order, the sides alternating
 * within each cylinder. The header is checked against the disk first, as a reader takes the layout
 * from it alone. Damage travels only in the status bytes, so it needs a header that turns them on.
 */
#include "jvc_writer.h"

#include <stdexcept>

namespace pc {

namespace {

constexpr uint8_t attributeCrcError = 0x08;
constexpr uint8_t attributeNotFound = 0x10;
constexpr uint8_t attributeDeleted = 0x20;

// noDataMark and badIdCrc have no status bit here, so they throw.
uint8_t attributeFor(std::optional<SectorFault> fault)
{
    if (!fault) return 0;
    switch (*fault) {
    case SectorFault::badDataCrc: return attributeCrcError;
    case SectorFault::missing: return attributeNotFound;
    case SectorFault::deletedData: return attributeDeleted;
    default: throw std::invalid_argument("a JVC image cannot hold this damage");
    }
}

}  // namespace

std::vector<uint8_t> writeJvc(const DiskSides& sides, const JvcOptions& options)
{
    const std::vector<uint8_t>& header = options.header;
    const bool attributes = header.size() > 4 && header[4] != 0;
    // A header too short to hold byte 1 means one side, so a two-sided disk needs at least two
    // header bytes.
    const size_t headerSides = header.size() > 1 ? header[1] : 1;
    if (headerSides != sides.size()) throw std::invalid_argument("the header's sides do not match the disk");
    if ((header.size() > 0 && header[0] != dumpSectorsPerTrack) || (header.size() > 2 && header[2] != 1)) {
        throw std::invalid_argument("the writer holds 18 sectors of 256 bytes a track");
    }
    if (!options.damage.empty() && !attributes) throw std::invalid_argument("damage needs the attribute byte");

    std::vector<uint8_t> image(header);
    const int tracks = trackCount(sides);
    for (int cylinder = 0; cylinder < tracks; ++cylinder) {
        for (int head = 0; head < static_cast<int>(sides.size()); ++head) {
            for (int sector = 1; sector <= dumpSectorsPerTrack; ++sector) {
                // The status byte goes before its sector, making each record 257 bytes.
                if (attributes) image.push_back(attributeFor(faultAt(options.damage, cylinder, head, sector)));
                const uint8_t* data = sectorData(sides, cylinder, head, sector);
                image.insert(image.end(), data, data + dumpSectorBytes);
            }
        }
    }
    return image;
}

}  // namespace pc
