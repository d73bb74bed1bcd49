/*
 * Appends everything to a single byte vector, so a drive's place follows from the partition size
 * and the number of drives before it; that holds because each drive must have the same exact
 * length.
 */
#include "hdb_writer.h"

#include <stdexcept>

namespace pc {

namespace {

constexpr size_t sectorBytes = 256;

std::vector<uint8_t> partitionSector(uint32_t sectors)
{
    std::vector<uint8_t> lsn0(sectorBytes, 0x00);
    // Most significant byte first: 630 sectors (276h) give 00 02 76.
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
        // Growing the vector keeps LSN 0 and zeroes the sectors after it.
        image.resize(size_t{options.partitionSectors} * sectorBytes, 0x00);
    }
    for (const std::vector<uint8_t>& drive : drives) {
        checkDrive(drive);
        image.insert(image.end(), drive.begin(), drive.end());
    }
    return image;
}

}  // namespace pc
