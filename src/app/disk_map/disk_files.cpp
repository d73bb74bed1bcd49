/*
 * Lists the files of an RS-DOS disk by following each live directory entry through the granule
 * table. readDiskFiles fetches both with goodData and hands every live entry to fileOf, which
 * walks its chain. Damage is recorded in the result and does not stop the listing, except that
 * without a readable table there is none.
 */
#include "disk_files.h"

#include <span>

#include "sector_state.h"

namespace app {

namespace {

constexpr size_t entryBytes = 32;
constexpr uint8_t entryKilled = 0x00;
constexpr uint8_t directoryEnd = 0xFF;
constexpr uint8_t firstTerminal = 0xC0;
constexpr int sectorsPerGranule = 9;
constexpr unsigned sectorBytes = 256;

const pc::SectorBytes* goodData(const pc::Track* track, int id)
{
    const pc::Sector* sector = findSector(track, id);
    if (sector == nullptr || sector->readStatus != pc::sector_status::good || sector->data.size() < sectorBytes)
        return nullptr;
    return &sector->data;
}

std::string trimmed(std::span<const uint8_t> field)
{
    std::string text(field.begin(), field.end());
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
    return text;
}

DiskFile fileOf(std::span<const uint8_t> entry, const pc::SectorBytes& table, int granules)
{
    DiskFile file;
    // The dot is there even when the extension is blank.
    file.name = trimmed(entry.subspan(0, 8)) + "." + trimmed(entry.subspan(8, 3));
    const unsigned lastSectorBytes = entry[14] * 256u + entry[15];
    int g = entry[13];
    // The step limit ends a chain that loops. With 68 granules, 5 to 6 and back to 5 stops after
    // 69 steps, so a damaged file's `granules` can hold repeats.
    for (int steps = 0; steps <= granules && g < granules; ++steps) {
        const uint8_t next = table[static_cast<size_t>(g)];
        if (next < granules) {
            file.granules.push_back({g, sectorsPerGranule});
            g = next;
            continue;
        }
        // With 68 granules, a first granule 5 whose byte is 6, and 0xC3 at 6, give 9 sectors of
        // granule 5 and 3 of granule 6. A free mark, 0xFF, would be 63 sectors, so it is no
        // terminal and the granule counts as full.
        const int used = next - firstTerminal;
        const bool terminal = next >= firstTerminal && used <= sectorsPerGranule;
        file.granules.push_back({g, terminal ? used : sectorsPerGranule});
        file.entryDamaged = !terminal || (used == 0 && lastSectorBytes != 0) || lastSectorBytes > sectorBytes;
        return file;
    }
    file.entryDamaged = true;  // a first granule beyond the disk's, or a cycle
    return file;
}

}  // namespace

DiskFiles readDiskFiles(const pc::FloppyDisk& disk)
{
    DiskFiles found;
    found.granules = pc::rsdosGranules(disk.cylinders());
    const pc::Track* track = disk.track(directoryTrack, 0);
    const pc::SectorBytes* table = goodData(track, granuleTableSector);
    if (table == nullptr) return found;
    found.tableRead = true;
    for (int id = firstDirectorySector; id <= lastDirectorySector; ++id) {
        const pc::SectorBytes* sector = goodData(track, id);
        if (sector == nullptr) {
            found.unreadDirectorySectors.push_back(id);
            continue;
        }
        for (size_t at = 0; at < sectorBytes; at += entryBytes) {
            const std::span<const uint8_t> entry = std::span(*sector).subspan(at, entryBytes);
            // The end mark closes the whole directory, so a bad sector after it is not reported as
            // unread.
            if (entry[0] == directoryEnd) return found;
            if (entry[0] != entryKilled) found.files.push_back(fileOf(entry, *table, found.granules));
        }
    }
    return found;
}

}  // namespace app
