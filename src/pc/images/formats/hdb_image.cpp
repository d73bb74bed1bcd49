/*
 * Works out where the RS-DOS drives lie in a hard-disk image and reads one of them as a floppy
 * disk. The layout comes from the image's size, alone or with the first sector of a partition
 * ahead of the drives. readHdbDrive checks the drive number against that layout, reads the drive's
 * bytes with readImageAt and hands them to hdbDriveDisk.
 */
#include "hdb_image.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "sector_dump.h"

namespace pc {

namespace {
constexpr int hdbDriveTracks = 35;
}

HdbLayout hdbLayoutFrom(uint64_t imageBytes, uint64_t offsetSectors)
{
    HdbLayout layout;
    layout.offsetSectors = offsetSectors;
    const uint64_t start = offsetSectors * hdbSectorBytes;
    // An offset at or past the end gives 0 drives, where the unsigned subtraction would wrap; a
    // part of a drive at the end is not counted.
    layout.drives = start < imageBytes ? (imageBytes - start) / hdbDriveBytes : 0;
    return layout;
}

std::optional<HdbLayout> hdbLayoutAfterPartition(uint64_t imageBytes, std::span<const uint8_t> firstSector)
{
    if (firstSector.size() < 3) return std::nullopt;
    const uint64_t partitionSectors =
        (uint64_t{firstSector[0]} << 16) | (uint64_t{firstSector[1]} << 8) | firstSector[2];
    const uint64_t partitionBytes = partitionSectors * hdbSectorBytes;
    // Bytes 00h 02h 76h give 630 sectors or 161,280 bytes, so an image of 322,560 bytes leaves one
    // whole drive. The size is compared first to keep the subtraction from wrapping.
    if (partitionSectors == 0 || partitionBytes >= imageBytes || (imageBytes - partitionBytes) % hdbDriveBytes != 0) {
        return std::nullopt;
    }
    const HdbLayout layout = hdbLayoutFrom(imageBytes, partitionSectors);
    if (layout.drives > hdbMostDrives) return std::nullopt;
    return layout;
}

std::optional<HdbLayout> hdbLayoutOfDrivesAlone(uint64_t imageBytes)
{
    if (imageBytes == 0 || imageBytes % hdbDriveBytes != 0 || imageBytes / hdbDriveBytes > hdbMostDrives) {
        return std::nullopt;
    }
    return hdbLayoutFrom(imageBytes, 0);
}

FloppyDisk hdbDriveDisk(const ImageBytes& driveBytes)
{
    return readSectorDump(SectorDumpLayout{}, driveBytes, hdbDriveTracks);
}

bool readImageAt(int fd, uint64_t offset, std::span<uint8_t> into, std::string& error)
{
    size_t got = 0;
    while (got < into.size()) {
        // pread may give fewer bytes than asked for, so each turn goes on after those already
        // read; the file position of fd stays as it was.
        const ssize_t n = ::pread(fd, into.data() + got, into.size() - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = std::string("cannot read image: ") + std::strerror(errno);
            return false;
        }
        if (n == 0) {
            error = "the image ends at byte " + std::to_string(offset + got) + ", inside what its size promised";
            return false;
        }
        got += static_cast<size_t>(n);
    }
    return true;
}

std::optional<FloppyDisk> readHdbDrive(int fd, const HdbLayout& layout, uint64_t drive, std::string& error)
{
    if (drive >= layout.drives) {
        error = "volume " + std::to_string(drive) + " asked for, but the image holds " + std::to_string(layout.drives) +
            " HDB-DOS drive" + (layout.drives == 1 ? "" : "s") + " after sector " +
            std::to_string(layout.offsetSectors);
        return std::nullopt;
    }
    // Left uninitialised, since readImageAt either fills all of it or fails. The shared pointer
    // goes along with the span, which owns nothing itself.
    const std::shared_ptr<uint8_t[]> bytes = std::make_shared_for_overwrite<uint8_t[]>(hdbDriveBytes);
    const std::span<uint8_t> driveBytes{bytes.get(), hdbDriveBytes};
    if (!readImageAt(fd, layout.driveStart(drive), driveBytes, error)) return std::nullopt;
    return hdbDriveDisk(ImageBytes(driveBytes, bytes));
}

}  // namespace pc
