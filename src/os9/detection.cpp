#include "detection.h"

#include <vector>

#include "pc/images/formats/rsdos_directory_check.h"

namespace os9 {

namespace {

// Granules as Disk BASIC counts them on 35, 40 and 80 tracks.
int rsdosGranules(int cylinders) { return cylinders >= 80 ? 158 : cylinders >= 40 ? 78 : 68; }

bool holdsRsdosDirectory(const pc::FloppyDisk& disk)
{
    const pc::Track* track = disk.track(static_cast<int>(pc::rsdosDirectoryTrack), 0);
    if (track == nullptr) return false;
    std::vector<uint8_t> sectors;
    for (size_t n = 0; n < pc::rsdosDirectorySectors; ++n) {
        const size_t id = pc::rsdosDirectoryFirstSector + n;
        bool found = false;
        for (const pc::Sector& sector : track->sectors) {
            if (sector.id != id || sector.readStatus != pc::sector_status::good ||
                sector.data.size() != pc::rsdosSectorBytes) {
                continue;
            }
            sectors.insert(sectors.end(), sector.data.begin(), sector.data.end());
            found = true;
            break;
        }
        if (!found) return false;
    }
    return pc::holdsRsdosDirectory(sectors, rsdosGranules(disk.cylinders()));
}

}  // namespace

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
    const int sides = id->sides() < disk.heads() ? id->sides() : disk.heads();
    return Volume{*id, SectorReader(disk, sides, id->sectorsPerTrack, id->totalSectors)};
}

FileSystem detectFileSystem(const pc::FloppyDisk& disk)
{
    if (holdsRsdosDirectory(disk)) return FileSystem::rsdos;
    std::string ignored;
    return openVolume(disk, ignored) ? FileSystem::os9 : FileSystem::none;
}

}  // namespace os9
