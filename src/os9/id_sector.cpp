/*
 * Turns LSN 0 into an IdSector and refuses it unless its fields fit each other and the disk. All
 * fields are decoded first; a chain of tests then stops at the first failure and words the
 * problem. Later code divides by the cluster size and indexes by LSN on the strength of these
 * tests.
 */
#include "id_sector.h"

#include "sector_reader.h"

namespace os9 {

namespace {

uint32_t bigEndian24(std::span<const uint8_t> bytes, size_t at)
{
    return (uint32_t{bytes[at]} << 16) | (uint32_t{bytes[at + 1]} << 8) | bytes[at + 2];
}

uint16_t bigEndian16(std::span<const uint8_t> bytes, size_t at)
{
    return static_cast<uint16_t>((bytes[at] << 8) | bytes[at + 1]);
}

// 1F-3E: the last character has bit 7 set.
std::string volumeNameOf(std::span<const uint8_t> sector)
{
    std::string name;
    // A name without an end mark stops after 32 characters, the whole field.
    for (size_t at = 0x1F; at <= 0x3E; ++at) {
        name += static_cast<char>(sector[at] & 0x7F);
        if (sector[at] & 0x80) break;
    }
    return name;
}

}  // namespace

std::optional<IdSector> parseIdSector(std::span<const uint8_t> sector, uint64_t diskSectors, std::string& problem)
{
    // A failed read arrives as an empty span and ends here, ahead of the fixed offsets below.
    if (sector.size() != sectorBytes) {
        problem = "LSN 0 cannot be read";
        return std::nullopt;
    }
    IdSector id;
    id.totalSectors = bigEndian24(sector, 0x00);
    id.trackZeroSectors = sector[0x03];
    id.mapBytes = bigEndian16(sector, 0x04);
    id.clusterSectors = bigEndian16(sector, 0x06);
    id.rootDescriptor = bigEndian24(sector, 0x08);
    id.format = sector[0x10];
    id.sectorsPerTrack = bigEndian16(sector, 0x11);
    id.volumeName = volumeNameOf(sector);
    // 8 & 7 is 0 and passes, 6 & 5 is 4 and fails; zero is ruled out separately because it would
    // pass the mask test.
    const bool powerOfTwo = id.clusterSectors != 0 && (id.clusterSectors & (id.clusterSectors - 1)) == 0;
    if (id.totalSectors == 0 || id.totalSectors > diskSectors) {
        problem = "LSN 0 gives " + std::to_string(id.totalSectors) + " sectors, the disk holds " +
            std::to_string(diskSectors);
    } else if (id.sectorsPerTrack == 0 || id.sectorsPerTrack > 0xFF || id.trackZeroSectors == 0) {
        problem = "LSN 0 gives no sound sectors per track";
    } else if (!powerOfTwo) {
        // This must be settled before the map test, which divides by the cluster size.
        problem = "LSN 0 gives " + std::to_string(id.clusterSectors) + " sectors per cluster, not a power of 2";
    } else if (id.rootDescriptor == 0 || id.rootDescriptor >= id.totalSectors) {
        problem = "the root directory's descriptor lies outside the disk";
    } else if (id.mapBytes < id.totalSectors / id.clusterSectors / 8) {
        problem = "the allocation map is too small for the disk";
    } else {
        return id;
    }
    return std::nullopt;
}

}  // namespace os9
