/*
 * Turns a flat run of sector records into a disk, cutting it into tracks and each track into
 * sectors. The layout alone gives the geometry; an attribute byte, where present, sets a sector's
 * read status or drops the sector.
 */
#include "sector_dump.h"

namespace pc {

namespace {

// JVC attribute bits.
constexpr uint8_t attributeCrcError = 0x08;
constexpr uint8_t attributeNotFound = 0x10;
constexpr uint8_t attributeDeleted = 0x20;

uint8_t statusFromAttribute(uint8_t attribute)
{
    if (attribute & attributeCrcError) return sector_status::dataError;
    if (attribute & attributeDeleted) return sector_status::notFound;
    return sector_status::good;
}

// `records` must span exactly one track, as the attribute is read by plain index.
Track readTrack(const SectorDumpLayout& layout, const ImageBytes& records, int cylinder, int head)
{
    Track track;
    track.sectors.reserve(layout.sectorsPerTrack);
    const size_t recordBytes = layout.recordBytes();
    const size_t dataOffset = layout.attributes ? 1 : 0;
    for (unsigned s = 0; s < layout.sectorsPerTrack; ++s) {
        // Position and ID both follow `s`, so a dropped sector leaves a gap and does not renumber
        // the rest.
        const size_t record = s * recordBytes;
        const uint8_t attribute = layout.attributes ? records.bytes()[record] : 0;
        // A sector marked not found is left off the track: no read can find it.
        if (attribute & attributeNotFound) continue;
        Sector sector;
        sector.cylinder = static_cast<uint8_t>(cylinder);
        sector.head = static_cast<uint8_t>(head);
        sector.id = static_cast<uint8_t>(layout.firstSectorId + s);
        sector.sizeCode = static_cast<uint8_t>(layout.sizeCode);
        sector.readStatus = statusFromAttribute(attribute);
        sector.data = records.sector(record + dataOffset, recordBytes - dataOffset);
        track.sectors.push_back(std::move(sector));
    }
    return track;
}

}  // namespace

FloppyDisk readSectorDump(const SectorDumpLayout& layout, const ImageBytes& data, size_t trackCount)
{
    // Rounds up, so an odd track count still gets its last cylinder: 35 tracks on 2 sides make 18.
    // `sides` must not be 0.
    const size_t cylinders = (trackCount + layout.sides - 1) / layout.sides;
    FloppyDisk disk(static_cast<int>(cylinders), static_cast<int>(layout.sides));
    const size_t trackBytes = layout.trackBytes();
    // Shared once before slicing, so the tracks view the same bytes.
    const ImageBytes tracks = data.first(trackCount * trackBytes).shared();
    for (size_t t = 0; t < trackCount; ++t) {
        // With 2 sides, track 5 is cylinder 2, head 1.
        const int cylinder = static_cast<int>(t / layout.sides);
        const int head = static_cast<int>(t % layout.sides);
        disk.track(cylinder, head) = readTrack(layout, tracks.subspan(t * trackBytes, trackBytes), cylinder, head);
    }
    return disk;
}

}  // namespace pc
