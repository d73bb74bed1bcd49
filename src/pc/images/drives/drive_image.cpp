/*
 * Finds which disk inside an image file a drive is to hold, and loads it. loadDriveImage opens the
 * file once and sends it down one of several paths: a geometry given by hand, a pipe or device
 * read in order, an OS-9 partition, HDB-DOS drives from a given sector, or a choice by content.
 * The choice by content weighs the size, the first sector, directories on track 17 and the
 * extension, and falls back to the general floppy loader. Helpers report failure by an empty
 * result, with the file's name put before the problem.
 */
#include "drive_image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "image_file.h"
#include "image_file_bytes.h"
#include "os9_partition.h"
#include "pc/host/files/path_leaf.h"
#include "pc/host/files/unique_fd.h"
#include "pc/images/formats/hdb_image.h"
#include "pc/images/formats/headerless_geometry.h"
#include "pc/images/formats/image_format.h"
#include "pc/images/formats/rsdos_directory_check.h"
#include "pc/images/formats/sector_dump.h"
#include "volume_view.h"

namespace pc {

namespace {

// A 35-track disk less its directory track leaves 34 tracks of two granules each.
constexpr int driveGranules = 68;

// Holds references to the path and status, so it must not outlive the call to loadDriveImage that
// makes it.
struct OpenImage {
    const std::string& path;
    int fd;
    const struct stat& status;
    uint64_t size;
};

bool hardDiskExtension(const std::string& path)
{
    // A name that is all extension, as a hidden file's, has none.
    const std::string extension = lowerExtension(path);
    return extension.size() < pathLeaf(path).size() && (extension == ".vhd" || extension == ".hdd");
}

// Whether the 35-track disk whose track 17 starts at byte `track17` of the
// image holds a granule table and a directory there.
bool directoryAt(const OpenImage& image, uint64_t track17)
{
    // A range past the end of the image, or a read that fails, counts as no directory. The message
    // is dropped because this is only a probe, and loading goes on with the other evidence.
    std::vector<uint8_t> sectors(rsdosDirectorySectors * rsdosSectorBytes);
    std::string ignored;
    // RS-DOS numbers sectors from 1, hence the 1 taken off before scaling to bytes.
    const uint64_t start = track17 + (rsdosDirectoryFirstSector - 1) * rsdosSectorBytes;
    return start + sectors.size() <= image.size && readImageAt(image.fd, start, sectors, ignored) &&
        holdsRsdosDirectory(sectors, driveGranules);
}

uint64_t hdbTrack17(const HdbLayout& layout, uint64_t drive)
{
    // A drive's tracks lie one after another, so track 17 starts 17 * 18 * 256 = 78,336 bytes into
    // the drive.
    return layout.driveStart(drive) + rsdosDirectoryTrack * rsdosSectorsPerTrack * hdbSectorBytes;
}

// Sides alternate per cylinder.
uint64_t doubleSidedTrack17(uint64_t side)
{
    // Cylinder 17 comes after 34 tracks of 4,608 bytes, so side 0 has its track 17 at byte 156,672
    // and side 1 at 161,280. Neither is where track 17 of an HDB-DOS drive falls, which lets
    // twoVolumeImage tell the layouts apart.
    return (rsdosDirectoryTrack * 2 + side) * rsdosSectorsPerTrack * rsdosSectorBytes;
}

std::optional<FloppyDisk> hdbVolume(const OpenImage& image, const HdbLayout& layout, int volume, std::string& error)
{
    std::string problem;
    std::optional<FloppyDisk> disk = readHdbDrive(image.fd, layout, static_cast<uint64_t>(volume), problem);
    if (!disk) error = image.path + ": " + problem;
    return disk;
}

std::optional<FloppyDisk> floppyImageVolume(int fd, const struct stat& status, const std::string& path, int volume,
                                            std::string& note, std::string& error)
{
    std::optional<LoadedImage> loaded = loadImageFile(fd, status, path, error);
    if (!loaded) return std::nullopt;
    // This note already names the file, so unlike the one in shapedVolume it gets no path in
    // front.
    note = loaded->note;
    std::string problem;
    std::optional<FloppyDisk> disk = floppyVolume(std::move(loaded->disk), volume, problem);
    if (!disk) error = path + ": " + problem;
    return disk;
}

std::optional<FloppyDisk> doubleSidedVolume(const OpenImage& image, int volume, std::string& error)
{
    const size_t size = static_cast<size_t>(image.size);
    // The buffer is shared with the ImageBytes made from it, so sectors that view it can outlast
    // this function. It starts uninitialised, which is fine because the read must fill it all
    // before anything looks at it.
    const std::shared_ptr<uint8_t[]> buffer = std::make_shared_for_overwrite<uint8_t[]>(size);
    const std::span<uint8_t> bytes{buffer.get(), size};
    std::string problem;
    if (!readImageAt(image.fd, 0, bytes, problem)) {
        error = image.path + ": " + problem;
        return std::nullopt;
    }
    SectorDumpLayout layout;
    layout.sides = 2;
    std::optional<FloppyDisk> disk =
        floppyVolume(readSectorDump(layout, ImageBytes(bytes, buffer), size / layout.trackBytes()), volume, problem);
    if (!disk) error = image.path + ": " + problem;
    return disk;
}

// The largest sector dump a geometry given by hand can fit: 256 cylinders
// of two sides, and a track over.
constexpr size_t largestShapedDump = (256 * 2 + 1) * rsdosSectorsPerTrack * rsdosSectorBytes;

std::optional<FloppyDisk> shapedVolume(int fd, const struct stat& status, const std::string& path,
                                       const DriveChoice& choice, std::string& note, std::string& error)
{
    // Reads from where the descriptor stands, without seeking, so a geometry given by hand works
    // for a pipe too. It sets `error` itself when it fails.
    const ImageFileBytes file(fd, status, path, largestShapedDump, error);
    if (!file.read()) return std::nullopt;
    const std::span<const uint8_t> bytes = file.bytes();
    const ImageFormat* format = detectImageFormat(bytes, path);
    const std::string shape = geometryText(choice.geometry->tracks, choice.geometry->sides);
    // The shape describes bare sectors from byte 0. A size that is not a multiple of 256 bytes
    // shows that something else is in the file, and cutting it up by the shape would misplace the
    // sectors.
    if (format == nullptr || format->name != "jvc" || bytes.size() % rsdosSectorBytes != 0) {
        error = path + ": " + shape + " given by hand fit only a sector dump without a header, which this image is not";
        return std::nullopt;
    }
    std::string problem;
    std::optional<LoadedImage> loaded = loadHeaderlessDump(file.image(), choice.geometry, problem);
    if (!loaded) {
        error = path + ": " + problem;
        return std::nullopt;
    }
    if (!loaded->note.empty()) note = path + ": " + loaded->note;
    std::optional<FloppyDisk> disk = floppyVolume(std::move(loaded->disk), choice.volume, problem);
    if (!disk) error = path + ": " + problem;
    return disk;
}

// 322,560 bytes are 35 tracks on two sides or two HDB-DOS drives; the one
// whose track 17 holds more directories is taken, the extension breaks a tie.
std::optional<FloppyDisk> twoVolumeImage(const OpenImage& image, const HdbLayout& layout, int volume, std::string& note,
                                         std::string& error)
{
    // Each reading scores 0 to 2, one for each of its two possible directories. One formatted
    // HDB-DOS drive beside an empty one scores 1 against 0 and is enough to decide.
    const int asDrives = directoryAt(image, hdbTrack17(layout, 0)) + directoryAt(image, hdbTrack17(layout, 1));
    const int asSides = directoryAt(image, doubleSidedTrack17(0)) + directoryAt(image, doubleSidedTrack17(1));
    if (asDrives > asSides) return hdbVolume(image, layout, volume, error);
    if (asSides > asDrives) return doubleSidedVolume(image, volume, error);
    const bool hardDisk = hardDiskExtension(image.path);
    // With no directory either way and no hard disk extension, the general loader decides, as it
    // may know the file by another format. The note below is written only when the extension had
    // to settle the matter.
    if (asDrives == 0 && !hardDisk) return floppyImageVolume(image.fd, image.status, image.path, volume, note, error);
    note = image.path + ": " + std::to_string(image.size) + " bytes, two HDB-DOS drives or 35 tracks on two sides; " +
        (asDrives == 0 ? "track 17 holds a directory in neither" : "track 17 holds directories in both") +
        ", so read by the extension as " + (hardDisk ? "two HDB-DOS drives" : "one disk on two sides");
    return hardDisk ? hdbVolume(image, layout, volume, error) : doubleSidedVolume(image, volume, error);
}

std::optional<FloppyDisk> loadByContent(const OpenImage& image, int volume, std::string& note, std::string& error)
{
    // Only an image of whole sectors larger than a drive holds an OS-9
    // partition before drives.
    if (image.size > hdbDriveBytes && image.size % hdbSectorBytes == 0) {
        // The first sector can describe an OS-9 partition with drives after it. This is tried
        // before the size is taken as drives alone, and a sector that yields no layout lets the
        // search go on below.
        std::array<uint8_t, hdbSectorBytes> first{};
        std::string problem;
        if (!readImageAt(image.fd, 0, first, problem)) {
            error = image.path + ": " + problem;
            return std::nullopt;
        }
        if (std::optional<HdbLayout> layout = hdbLayoutAfterPartition(image.size, first)) {
            return hdbVolume(image, *layout, volume, error);
        }
    }
    // One drive alone is the plain 35-track disk a floppy image reads as.
    std::optional<HdbLayout> drives = hdbLayoutOfDrivesAlone(image.size);
    if (drives && drives->drives == 2) return twoVolumeImage(image, *drives, volume, note, error);
    // A size that fits three or more drives is not proof enough, so the extension or a directory
    // on drive 0 or on the wanted drive must back it. The volume is compared first so that no
    // drive past the last is probed; a negative one turns into a huge number and fails there as
    // well.
    if (drives && drives->drives > 2 &&
        (hardDiskExtension(image.path) || directoryAt(image, hdbTrack17(*drives, 0)) ||
         (static_cast<uint64_t>(volume) < drives->drives &&
          directoryAt(image, hdbTrack17(*drives, static_cast<uint64_t>(volume)))))) {
        return hdbVolume(image, *drives, volume, error);
    }
    return floppyImageVolume(image.fd, image.status, image.path, volume, note, error);
}

}  // namespace

std::optional<FloppyDisk> loadDriveImage(const std::string& given, const DriveChoice& choice, std::string& note,
                                         FileIdentity& identity, std::string& error)
{
    const bool fromInput = given == standardInputImage;
    const std::string path = fromInput ? "standard input" : given;
    // Standard input is duplicated so that UniqueFd closes its own descriptor and leaves the
    // process's standard input open. The duplicate shares the read position, so reading begins
    // where standard input stands.
    const UniqueFd file(fromInput ? ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0)
                                  : ::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat status {};
    if (file.get() < 0 || ::fstat(file.get(), &status) != 0) {
        error = path + ": cannot open image: " + std::strerror(errno);
        return std::nullopt;
    }
    // Device and inode identify the file under whatever path it is reached. They are set before
    // loading, so the caller has them even when the load then fails.
    identity = FileIdentity{static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino)};
    if (choice.geometry) {
        if (choice.hdbOffsetSectors) {
            error = path + ": a geometry and an HDB-DOS offset cannot both be given";
            return std::nullopt;
        }
        return shapedVolume(file.get(), status, path, choice, note, error);
    }
    // Without random access only a whole floppy image can be read, from front to back. The choices
    // that need a position are refused here by name.
    if (!S_ISREG(status.st_mode)) {
        if (choice.hdbOffsetSectors) {
            error = path + ": HDB-DOS drives are read by position, which a pipe or device cannot give";
            return std::nullopt;
        }
        if (choice.os9Partition) {
            error = path + ": an OS-9 partition is read by position, which a pipe or device cannot give";
            return std::nullopt;
        }
        return floppyImageVolume(file.get(), status, path, choice.volume, note, error);
    }
    // Made only after the check for a regular file, since st_size does not give the length of a
    // pipe.
    const OpenImage image{path, file.get(), status, static_cast<uint64_t>(status.st_size)};
    if (choice.os9Partition) {
        std::string problem;
        // The partition is a single disk, so the volume number plays no part.
        std::optional<FloppyDisk> disk = readOs9Partition(image.fd, image.size, problem);
        if (!disk) error = path + ": " + problem;
        return disk;
    }
    if (choice.hdbOffsetSectors) {
        const uint64_t offset = *choice.hdbOffsetSectors;
        // Dividing the size, instead of multiplying the offset, keeps a huge offset from
        // overflowing. An image of 161,280 bytes has 630 sectors, so offsets 0 to 629 pass.
        if (offset >= image.size / hdbSectorBytes) {
            error = path + ": HDB-DOS drives cannot start at sector " + std::to_string(offset) + ": the image has " +
                std::to_string(image.size / hdbSectorBytes) + " sectors";
            return std::nullopt;
        }
        return hdbVolume(image, hdbLayoutFrom(image.size, offset), choice.volume, error);
    }
    return loadByContent(image, choice.volume, note, error);
}

}  // namespace pc
