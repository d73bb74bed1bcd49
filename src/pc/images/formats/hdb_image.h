#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "pc/images/model/floppy_disk.h"
#include "pc/images/model/image_bytes.h"

namespace pc {

// An HDB-DOS hard-disk image: a row of RS-DOS drives of 35 tracks of 18
// sectors, drive 0 first, from a sector offset on: 0, or the size of an OS-9
// partition that comes first, whose LSN 0 gives its sectors in bytes 0-2.
constexpr uint64_t hdbDriveSectors = 630;
constexpr uint64_t hdbSectorBytes = 256;
constexpr uint64_t hdbDriveBytes = hdbDriveSectors * hdbSectorBytes;
constexpr uint64_t hdbMostDrives = 256;

struct HdbLayout {
    uint64_t offsetSectors = 0;
    uint64_t drives = 0;  // whole drives after the offset

    uint64_t driveStart(uint64_t drive) const { return (offsetSectors + drive * hdbDriveSectors) * hdbSectorBytes; }
};

// The whole drives of an image of `imageBytes` bytes from `offsetSectors` on.
HdbLayout hdbLayoutFrom(uint64_t imageBytes, uint64_t offsetSectors);

// The layout after the OS-9 partition whose LSN 0 is `firstSector`, when
// the rest of the image is 1 to 256 whole drives.
std::optional<HdbLayout> hdbLayoutAfterPartition(uint64_t imageBytes, std::span<const uint8_t> firstSector);

// The layout of an image of drives alone, when it is 1 to 256 whole drives.
std::optional<HdbLayout> hdbLayoutOfDrivesAlone(uint64_t imageBytes);

// One drive's 161,280 bytes as the 35-track single-sided disk it is.
FloppyDisk hdbDriveDisk(const ImageBytes& driveBytes);

// Reads drive `drive` of the layout from the open image `fd`, and only that
// drive's bytes. On failure `error` says what went wrong.
std::optional<FloppyDisk> readHdbDrive(int fd, const HdbLayout& layout, uint64_t drive, std::string& error);

// Reads `into.size()` bytes at `offset` of `fd`; false with `error` set when
// the file cannot give them all.
bool readImageAt(int fd, uint64_t offset, std::span<uint8_t> into, std::string& error);

}  // namespace pc
