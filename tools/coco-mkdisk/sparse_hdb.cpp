/*
 * Writes just the partition's first sector and the given drives, and seeks over the rest, which a
 * file system with sparse files can keep as holes. The partition comes first, and drive n starts n
 * * 161,280 bytes after its end.
 */
#include "sparse_hdb.h"

#include <fstream>
#include <stdexcept>

namespace mkdisk {

void writeSparseHdb(const std::string& path, int driveCount, const std::map<int, std::vector<uint8_t>>& drives,
                    const pc::HdbOptions& options)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const std::streamoff start = std::streamoff{options.partitionSectors} * std::streamoff{256};
    if (options.partitionSectors != 0) {
        // LSN 0 of the partition gives its size in sectors, bytes 0-2.
        std::vector<uint8_t> lsn0(256, 0x00);
        lsn0[0] = static_cast<uint8_t>(options.partitionSectors >> 16);
        lsn0[1] = static_cast<uint8_t>(options.partitionSectors >> 8);
        lsn0[2] = static_cast<uint8_t>(options.partitionSectors);
        out.write(reinterpret_cast<const char*>(lsn0.data()), static_cast<std::streamsize>(lsn0.size()));
    }
    for (const auto& [number, drive] : drives) {
        if (drive.size() != pc::hdbDriveBytes) throw std::invalid_argument("an HDB-DOS drive is 161,280 bytes");
        if (number < 0 || number >= driveCount) throw std::invalid_argument("no such drive");
        out.seekp(start + number * static_cast<std::streamoff>(pc::hdbDriveBytes));
        out.write(reinterpret_cast<const char*>(drive.data()), static_cast<std::streamsize>(drive.size()));
    }
    // The last byte makes the file as long as its drives, holes and all.
    out.seekp(start + driveCount * static_cast<std::streamoff>(pc::hdbDriveBytes) - 1);
    // When the last drive was given, its data already reaches the end, and a zero here would
    // overwrite its last byte.
    if (drives.find(driveCount - 1) == drives.end()) out.put('\0');
    // A stream failure sticks, so this one test also catches an open that failed.
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace mkdisk
