#include "full_disk.h"

#include <stdexcept>

namespace bench {

namespace {

constexpr int directorySlots = 72;
constexpr int granulesOnDisk = 68;

// One file of 29 granules (over 64 KiB), three of two and three granules,
// and 32 of one granule that walk across the sector borders.
constexpr int fileSizes[] = {
    66000, 2305, 4608, 6000, 0,   1,   2,    10,   40,   80,   127,  128,  200,  255,  256,  257,  300,  400,
    511,   512,  513,  640,  768, 900, 1000, 1024, 1200, 1300, 1500, 1600, 1792, 1800, 2000, 2047, 2303, 2304,
};

constexpr const char* extensions[] = {"BIN", "TXT", "BAS", "DAT"};

uint32_t nextRandom(uint32_t& state)
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// Binary files hold a line feed in about one byte of four; text files are
// lines of up to 63 printable characters.
std::vector<uint8_t> fileData(int size, int index)
{
    uint32_t state = 0x9E3779B9u + static_cast<uint32_t>(index) * 7919u;
    const bool text = index % 2 == 1;
    std::vector<uint8_t> data;
    uint32_t lineLeft = 0;
    while (data.size() < static_cast<size_t>(size)) {
        const uint32_t r = nextRandom(state);
        if (!text) {
            data.push_back(r % 4 == 0 ? uint8_t{0x0A} : static_cast<uint8_t>(r >> 8));
        } else if (lineLeft == 0) {
            data.push_back(0x0A);
            lineLeft = r % 64;
        } else {
            data.push_back(static_cast<uint8_t>(0x20 + r % 0x5F));
            --lineLeft;
        }
    }
    return data;
}

int granulesOf(size_t size) { return size == 0 ? 1 : static_cast<int>((size - 1) / mkdisk::granuleSize + 1); }

}  // namespace

std::vector<FullDiskFile> fullDiskFiles()
{
    std::vector<FullDiskFile> files;
    int index = 0;
    for (int size : fileSizes) {
        files.push_back({"FILE" + std::to_string(index), extensions[index % 4], fileData(size, index)});
        ++index;
    }
    return files;
}

mkdisk::CocoDiskBuilder fullDisk()
{
    const std::vector<FullDiskFile> files = fullDiskFiles();
    if (static_cast<int>(files.size()) * 2 != directorySlots) throw std::logic_error("the directory is not full");
    int granules = 0;
    for (const FullDiskFile& file : files) granules += granulesOf(file.data.size());
    if (granules != granulesOnDisk) throw std::logic_error("the granules are not all in use");

    mkdisk::CocoDiskBuilder disk;
    // Each killed entry is written with a name first, so the builder takes
    // the next slot for the next file; KILL then zeroes its first byte.
    std::vector<int> killed;
    for (const FullDiskFile& file : files) {
        const int slot = disk.addFile(file.name, file.extension, file.data) + 1;
        disk.setEntry(
            slot,
            mkdisk::makeEntry("OLD" + std::to_string(slot), "BAK", static_cast<uint8_t>(slot % granulesOnDisk), 256));
        killed.push_back(slot);
    }
    for (int slot : killed) disk.setEntryByte(slot, 0, 0x00);
    return disk;
}

}  // namespace bench
