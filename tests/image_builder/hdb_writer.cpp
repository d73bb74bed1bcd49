/*
 * Lays out HDB-DOS images as an optional partition followed by equal-sized drives. writeHdb builds
 * the whole image in memory, while writeSparseHdb seeks to each given drive in the file and leaves
 * the rest unwritten. Both take the partition's first sector from partitionSector and check drive
 * sizes with checkDrive, because one drive of another size would shift or overlap those after it.
 */
#include "hdb_writer.h"

#include <fstream>
#include <stdexcept>

namespace testdisk {

namespace {

constexpr size_t sectorBytes = 256;

// The size goes in high byte first and has to fit 24 bits: 630 sectors become 00 02 76.
std::vector<uint8_t> partitionSector(uint32_t sectors)
{
    std::vector<uint8_t> lsn0(sectorBytes, 0x00);
    lsn0[0] = static_cast<uint8_t>(sectors >> 16);
    lsn0[1] = static_cast<uint8_t>(sectors >> 8);
    lsn0[2] = static_cast<uint8_t>(sectors);
    return lsn0;
}

void checkDrive(const std::vector<uint8_t>& drive)
{
    if (drive.size() != hdbDriveBytes) throw std::invalid_argument("an HDB-DOS drive is 35 tracks of 18 sectors");
}

}  // namespace

std::vector<uint8_t> writeHdb(const std::vector<std::vector<uint8_t>>& drives, const HdbOptions& options)
{
    std::vector<uint8_t> image;
    if (options.partitionSectors != 0) {
        image = partitionSector(options.partitionSectors);
        image.resize(size_t{options.partitionSectors} * sectorBytes, 0x00);
    }
    for (const std::vector<uint8_t>& drive : drives) {
        checkDrive(drive);
        image.insert(image.end(), drive.begin(), drive.end());
    }
    return image;
}

void writeSparseHdb(const std::string& path, int driveCount, const std::map<int, std::vector<uint8_t>>& drives,
                    const HdbOptions& options)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const std::streamoff start = std::streamoff{options.partitionSectors} * static_cast<std::streamoff>(sectorBytes);
    if (options.partitionSectors != 0) {
        const std::vector<uint8_t> lsn0 = partitionSector(options.partitionSectors);
        out.write(reinterpret_cast<const char*>(lsn0.data()), static_cast<std::streamsize>(lsn0.size()));
    }
    for (const auto& [number, drive] : drives) {
        checkDrive(drive);
        if (number < 0 || number >= driveCount) throw std::invalid_argument("no such drive");
        // Without a partition, drive 2 starts at 2 x 161,280 = 322,560.
        out.seekp(start + number * static_cast<std::streamoff>(hdbDriveBytes));
        out.write(reinterpret_cast<const char*>(drive.data()), static_cast<std::streamsize>(drive.size()));
    }
    // The last byte makes the file as long as its drives, holes and all.
    out.seekp(start + driveCount * static_cast<std::streamoff>(hdbDriveBytes) - 1);
    // Seeking alone does not lengthen a file, so a byte must be written. When the last drive was
    // given, its own data already reaches the end, and a zero here would overwrite its last byte.
    if (drives.find(driveCount - 1) == drives.end()) out.put('\0');
    // Stream errors stick, so a failed open or seek further up still shows here.
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace testdisk
