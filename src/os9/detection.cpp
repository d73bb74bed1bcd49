/*
 * Decides how a disk is read: LSN 0 is parsed through a provisional one-sector reader, and the
 * geometry found there builds the reader for the whole volume.
 */
#include "detection.h"

#include "pc/images/formats/rsdos_directory_check.h"

namespace os9 {

const char* fileSystemName(FileSystem system)
{
    return system == FileSystem::os9 ? "OS-9" : system == FileSystem::rsdos ? "RS-DOS" : "none";
}

std::optional<Volume> openVolume(const pc::FloppyDisk& disk, std::string& problem)
{
    // LSN 0 is sector 1 of track 0, side 0, whatever the geometry.
    const SectorReader first(disk, 1, 1, 1);
    std::optional<IdSector> id = parseIdSector(first.read(0), sectorsOnDisk(disk), problem);
    if (!id) return std::nullopt;
    // The smaller count wins, so a double-sided format on a disk with one head is read as one
    // side.
    const int sides = id->sides() < disk.heads() ? id->sides() : disk.heads();
    return Volume{*id, SectorReader(disk, sides, id->sectorsPerTrack, id->totalSectors)};
}

FileSystem detectFileSystem(const pc::FloppyDisk& disk)
{
    if (pc::diskHoldsRsdosDirectory(disk)) return FileSystem::rsdos;
    std::string ignored;
    return openVolume(disk, ignored) ? FileSystem::os9 : FileSystem::none;
}

}  // namespace os9
