/*
 * Presents the OS-9 partition at the start of an image as a one-sided floppy disk. Sector 0 gives
 * the sector count and the sectors per track, and both are checked before any size is worked out
 * from them. The partition is then read into one shared buffer, padded to whole tracks, which the
 * disk's sectors view.
 */
#include "os9_partition.h"

#include <algorithm>
#include <array>
#include <memory>

#include "pc/images/formats/hdb_image.h"
#include "pc/images/model/byte_order.h"

namespace pc {

std::optional<FloppyDisk> readOs9Partition(int fd, uint64_t imageBytes, std::string& error)
{
    std::array<uint8_t, hdbSectorBytes> first{};
    // `error` must be empty on entry: if it still is here, the size check failed and no read was
    // tried.
    if (imageBytes < first.size() || !readImageAt(fd, 0, first, error)) {
        if (error.empty()) error = "too small for an OS-9 partition";
        return std::nullopt;
    }
    const uint64_t sectors = (uint64_t{first[0]} << 16) | (uint64_t{first[1]} << 8) | first[2];
    const uint16_t perTrack = bigEndian16(first, 0x11);
    if (sectors == 0 || sectors * hdbSectorBytes > imageBytes) {
        error = "the OS-9 partition's LSN 0 gives " + std::to_string(sectors) + " sectors, the image holds " +
            std::to_string(imageBytes / hdbSectorBytes);
        return std::nullopt;
    }
    // Sector ids run from 1 to perTrack in one byte, and zero would divide by zero below.
    if (perTrack == 0 || perTrack > 0xFF) {
        error = "the OS-9 partition's LSN 0 gives " + std::to_string(perTrack) + " sectors per track";
        return std::nullopt;
    }
    // Rounds up: 100 sectors at 18 per track make 6 tracks, whose last 8 sectors are padding.
    const uint64_t tracks = (sectors + perTrack - 1) / perTrack;
    FloppyDisk disk(static_cast<int>(tracks), 1);
    // The last track's sectors past the partition read as zeros.
    const size_t partitionBytes = static_cast<size_t>(sectors * hdbSectorBytes);
    const size_t trackedBytes = static_cast<size_t>(tracks * perTrack * hdbSectorBytes);
    const std::shared_ptr<uint8_t[]> buffer = std::make_shared_for_overwrite<uint8_t[]>(trackedBytes);
    const std::span<uint8_t> bytes{buffer.get(), trackedBytes};
    if (!readImageAt(fd, 0, bytes.first(partitionBytes), error)) return std::nullopt;
    // The buffer starts uninitialised, so the padding has to be cleared by hand.
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(partitionBytes), bytes.end(), uint8_t{0});
    const ImageBytes image(bytes, buffer);
    for (uint64_t t = 0; t < tracks; ++t) {
        Track& track = disk.track(static_cast<int>(t), 0);
        track.sectors.reserve(perTrack);
        for (uint16_t s = 0; s < perTrack; ++s) {
            Sector sector;
            sector.cylinder = static_cast<uint8_t>(t);
            sector.id = static_cast<uint8_t>(s + 1);
            const size_t at = static_cast<size_t>((t * perTrack + s) * hdbSectorBytes);
            sector.data = image.sector(at, hdbSectorBytes);
            track.sectors.push_back(std::move(sector));
        }
    }
    return disk;
}

}  // namespace pc
