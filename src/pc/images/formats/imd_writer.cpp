/*
 * Builds an IMD image in memory: a text header closed by 1Ah, then one track for each cylinder and
 * head, the sides alternating. The sectors of a track are settled first, and its count, ID map,
 * optional maps and records all come from that one list. A fault shows as a record type, or as a
 * sector absent from the list.
 */
#include "imd_writer.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "pc/images/flux/track_cells.h"

namespace pc {

namespace {

constexpr uint8_t mfm250 = 5;
constexpr uint8_t fm250 = 2;
constexpr uint8_t cylinderMap = 0x80;
constexpr uint8_t headMap = 0x40;

// The types go in pairs, the fill form one above the full form: deleted data is 3, or 4 when one
// byte fills the sector. No data is 0 either way. writeImd drops missing and badIdCrc sectors
// before it asks for a type.
uint8_t recordType(std::optional<SectorFault> fault, bool fill)
{
    const uint8_t compressed = fill ? 1 : 0;
    if (!fault) return static_cast<uint8_t>(1 + compressed);
    switch (*fault) {
    case SectorFault::badDataCrc: return static_cast<uint8_t>(5 + compressed);
    case SectorFault::deletedData: return static_cast<uint8_t>(3 + compressed);
    case SectorFault::noDataMark: return 0;
    default: throw std::invalid_argument("an IMD image cannot hold this damage");
    }
}

}  // namespace

std::vector<uint8_t> writeImd(const DiskSides& sides, const ImdOptions& options)
{
    const std::string header = "IMD 1.18: 01/01/2026 00:00:00\r\nA CoCo disk from the test image builder\r\n";
    std::vector<uint8_t> image(header.begin(), header.end());
    image.push_back(0x1A);
    const int tracks = trackCount(sides);
    for (int cylinder = 0; cylinder < tracks; ++cylinder) {
        for (int head = 0; head < static_cast<int>(sides.size()); ++head) {
            std::vector<int> ids;
            for (int id : sectorOrder(options.interleave)) {
                const std::optional<SectorFault> fault = faultAt(options.damage, cylinder, head, id);
                if (fault != SectorFault::missing && fault != SectorFault::badIdCrc) ids.push_back(id);
            }
            image.push_back(options.fm ? fm250 : mfm250);
            image.push_back(static_cast<uint8_t>(cylinder));
            // Head 1 with both maps gives C1h.
            image.push_back(static_cast<uint8_t>(head | (options.maps ? cylinderMap | headMap : 0)));
            image.push_back(static_cast<uint8_t>(ids.size()));
            // Size code 1 is 128 << 1 = 256 bytes a sector.
            image.push_back(1);
            for (int id : ids) image.push_back(static_cast<uint8_t>(id));
            if (options.maps) {
                image.insert(image.end(), ids.size(), static_cast<uint8_t>(cylinder));
                image.insert(image.end(), ids.size(), static_cast<uint8_t>(head));
            }
            // A record holds no ID, so the records must keep the order of the map.
            for (int id : ids) {
                const uint8_t* data = sectorData(sides, cylinder, head, id);
                const bool fill = options.compress &&
                    std::all_of(data, data + dumpSectorBytes, [&](uint8_t b) { return b == data[0]; });
                const uint8_t type = recordType(faultAt(options.damage, cylinder, head, id), fill);
                image.push_back(type);
                // The next record starts right after a 00h, so no data byte may follow it.
                if (type == 0) continue;
                if (fill) {
                    image.push_back(data[0]);
                } else {
                    image.insert(image.end(), data, data + dumpSectorBytes);
                }
            }
        }
    }
    return image;
}

}  // namespace pc
