/*
 * Counts the clear bits of an OS-9 allocation map, fetching a map sector only when the cluster
 * number reaches it, and turns the count into bytes.
 */
#include "allocation_map.h"

namespace os9 {

std::optional<FreeSpace> freeSpace(const Volume& volume)
{
    const uint32_t clusters = volume.id.totalSectors / volume.id.clusterSectors;
    FreeSpace free;
    std::span<const uint8_t> sector;
    for (uint32_t cluster = 0; cluster < clusters; ++cluster) {
        const uint32_t byte = cluster / 8;
        if (byte % sectorBytes == 0 && cluster % 8 == 0) {
            sector = volume.sectors.read(1 + byte / static_cast<uint32_t>(sectorBytes));
            if (sector.empty()) return std::nullopt;
        }
        // The highest bit comes first: cluster 10 is byte 1, mask 20h.
        if ((sector[byte % sectorBytes] & (0x80 >> (cluster % 8))) == 0) ++free.clusters;
    }
    free.bytes = uint64_t{free.clusters} * volume.id.clusterSectors * sectorBytes;
    return free;
}

}  // namespace os9
