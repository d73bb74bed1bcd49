/*
 * Finds the sector for a logical sector number on the tracks of a floppy image, and answers with
 * an empty span when it has no whole, good one to give.
 */
#include "sector_reader.h"

namespace os9 {

std::span<const uint8_t> SectorReader::read(uint32_t lsn) const
{
    if (lsn >= totalSectors_ || sectorsPerTrack_ <= 0 || sides_ <= 0) return {};
    const uint32_t perTrack = static_cast<uint32_t>(sectorsPerTrack_);
    // With 18 sectors per track and 2 sides, LSN 40 gives track index 2 and ID 5, which is
    // cylinder 1, side 0.
    const uint32_t trackIndex = lsn / perTrack;
    const uint32_t id = lsn % perTrack + 1;
    if (id > 0xFF) return {};
    const pc::Track* track = disk_.track(static_cast<int>(trackIndex / static_cast<uint32_t>(sides_)),
                                         static_cast<int>(trackIndex % static_cast<uint32_t>(sides_)));
    if (track == nullptr) return {};
    for (const pc::Sector& sector : track->sectors) {
        if (sector.id != id) continue;
        // The first sector with the ID decides: when it is bad, a later one with the same ID is
        // not tried.
        if (sector.readStatus != pc::sector_status::good || sector.data.size() != sectorBytes) return {};
        return sector.data;
    }
    return {};
}

uint64_t sectorsOnDisk(const pc::FloppyDisk& disk)
{
    uint64_t count = 0;
    for (int cylinder = 0; cylinder < disk.cylinders(); ++cylinder) {
        for (int head = 0; head < disk.heads(); ++head) count += disk.track(cylinder, head)->sectors.size();
    }
    return count;
}

}  // namespace os9
