/*
 * Builds an RS-DOS disk image in one flat byte array, sector after sector, and writes such bytes
 * to the host. The constructor formats the disk; after that each added file takes granules, copies
 * its data into them, links them in the granule table and ends with a directory entry. Table and
 * directory live in the same array as the data, so the raw setters change what later searches for
 * free granules and entries find.
 */
#include "coco_disk_builder.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "pc/images/formats/rsdos_directory_check.h"

namespace mkdisk {

namespace {

constexpr int directoryTrack = static_cast<int>(pc::rsdosDirectoryTrack);
constexpr int granuleTableSector = static_cast<int>(pc::rsdosDirectoryFirstSector);
constexpr int firstDirectorySector = static_cast<int>(pc::rsdosFirstEntrySector);
constexpr int directoryEntries = 72;
constexpr uint8_t freeGranule = 0xFF;

// Tracks count from 0 and sectors from 1: track 1, sector 3 is at (18 + 2) * 256 = 5120.
size_t offsetOf(int track, int sector)
{
    return (static_cast<size_t>(track) * sectorsPerTrack + (sector - 1)) * sectorSize;
}

}  // namespace

std::vector<uint8_t> withTracks(std::vector<uint8_t> side, int count)
{
    side.resize(static_cast<size_t>(count) * sectorsPerTrack * sectorSize, 0xFF);
    return side;
}

// One track is kept for the table and directory, the others hold two granules each: 78 on 40
// tracks, 158 on 80.
CocoDiskBuilder::CocoDiskBuilder(int trackCount)
    : tracks_(trackCount), granules_(trackCount == tracks ? 68 : 2 * (trackCount - 1)),
      bytes_(static_cast<size_t>(trackCount) * sectorsPerTrack * sectorSize, 0xFF)
{
    if (trackCount != 35 && trackCount != 40 && trackCount != 80) throw std::invalid_argument("35, 40 or 80 tracks");
    uint8_t* table = sector(directoryTrack, granuleTableSector);
    std::fill(table, table + sectorSize, 0x00);
    std::fill(table, table + granules_, freeGranule);
}

uint8_t* CocoDiskBuilder::sector(int track, int sector)
{
    if (track < 0 || track >= tracks_ || sector < 1 || sector > sectorsPerTrack) {
        throw std::out_of_range("no such sector");
    }
    return &bytes_[offsetOf(track, sector)];
}

void CocoDiskBuilder::setSectorByte(int track, int sectorNumber, int offset, uint8_t value)
{
    sector(track, sectorNumber)[offset] = value;
}

void CocoDiskBuilder::setGranuleTableByte(int index, uint8_t value)
{
    sector(directoryTrack, granuleTableSector)[index] = value;
}

uint8_t CocoDiskBuilder::granuleTableByte(int index) const
{
    return bytes_[offsetOf(directoryTrack, granuleTableSector) + static_cast<size_t>(index)];
}

void CocoDiskBuilder::setEntry(int index, const std::array<uint8_t, 32>& entry)
{
    // Eight entries of 32 bytes fill a sector: index 10 is the third entry, at byte 64, of the
    // second directory sector.
    uint8_t* where = sector(directoryTrack, firstDirectorySector + index / 8) + (index % 8) * 32;
    std::copy(entry.begin(), entry.end(), where);
}

void CocoDiskBuilder::setEntryByte(int index, int offset, uint8_t value)
{
    sector(directoryTrack, firstDirectorySector + index / 8)[(index % 8) * 32 + offset] = value;
}

int CocoDiskBuilder::nextFreeGranule() const
{
    for (int g = 0; g < granules_; ++g) {
        if (granuleTableByte(g) == freeGranule) return g;
    }
    throw std::length_error("disk full");
}

int CocoDiskBuilder::nextFreeEntry() const
{
    for (int i = 0; i < directoryEntries; ++i) {
        uint8_t first =
            bytes_[offsetOf(directoryTrack, firstDirectorySector + i / 8) + static_cast<size_t>(i % 8) * 32];
        // FFh is a slot never used, 00h one whose file was deleted.
        if (first == 0xFF || first == 0x00) return i;
    }
    throw std::length_error("directory full");
}

// Name and extension are padded with blanks, or cut, to 8 and 3 characters; bytes 16 to 31 stay 0.
std::array<uint8_t, 32> makeEntry(const std::string& name, const std::string& extension, uint8_t firstGranule,
                                  uint16_t lastSectorBytes, uint8_t fileType, uint8_t asciiFlag)
{
    std::array<uint8_t, 32> entry{};
    for (int i = 0; i < 8; ++i)
        entry[static_cast<size_t>(i)] =
            i < static_cast<int>(name.size()) ? static_cast<uint8_t>(name[static_cast<size_t>(i)]) : ' ';
    for (int i = 0; i < 3; ++i)
        entry[static_cast<size_t>(8 + i)] =
            i < static_cast<int>(extension.size()) ? static_cast<uint8_t>(extension[static_cast<size_t>(i)]) : ' ';
    entry[11] = fileType;
    entry[12] = asciiFlag;
    entry[13] = firstGranule;
    entry[14] = static_cast<uint8_t>(lastSectorBytes >> 8);
    entry[15] = static_cast<uint8_t>(lastSectorBytes);
    return entry;
}

// A list given by the caller is used as it stands, whether or not its granules are free, but its
// length must match the data: 5000 bytes need 3 granules of 2304.
int CocoDiskBuilder::addFile(const std::string& name, const std::string& extension, const std::vector<uint8_t>& data,
                             std::vector<int> granuleList, uint8_t fileType, uint8_t asciiFlag)
{
    // Disk BASIC gives an empty file one granule with no sectors in use.
    const size_t needed = std::max<size_t>(1, (data.size() + granuleSize - 1) / granuleSize);
    if (granuleList.empty()) {
        for (size_t i = 0; i < needed; ++i) {
            int g = nextFreeGranule();
            granuleList.push_back(g);
            setGranuleTableByte(g, 0xC0);  // taken, so the next search moves on
        }
    }
    if (granuleList.size() != needed) throw std::invalid_argument("granule list does not fit the data");

    size_t position = 0;
    for (size_t i = 0; i < granuleList.size(); ++i) {
        const int g = granuleList[i];
        const size_t chunk = std::min<size_t>(granuleSize, data.size() - position);
        // A granule's nine sectors follow one another in the array, so one copy fills it; what the
        // data does not reach keeps its old bytes.
        uint8_t* start = sector(pc::rsdosGranuleTrack(g), pc::rsdosGranuleFirstSector(g));
        std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(position), chunk, start);
        position += chunk;
        if (i + 1 < granuleList.size()) {
            // The highest granule, 157 or 9Dh, stays below C0h, so a link cannot be taken for the
            // end mark of a chain.
            setGranuleTableByte(g, static_cast<uint8_t>(granuleList[i + 1]));
        } else {
            // With 5000 bytes the last chunk is 392, which takes 2 sectors, so the mark is C2h; an
            // empty file gets C0h.
            const size_t sectorsUsed = (chunk + sectorSize - 1) / sectorSize;
            setGranuleTableByte(g, static_cast<uint8_t>(0xC0 + sectorsUsed));
        }
    }
    // Taking 1 off before the remainder and adding it after makes an exact multiple count as full,
    // not 0: 2304 bytes give a last chunk of 2304 with 256 in its last sector, 5000 bytes give 392
    // and 136.
    const size_t lastChunk = data.empty() ? 0 : (data.size() - 1) % granuleSize + 1;
    const uint16_t lastSectorBytes = data.empty() ? 0 : static_cast<uint16_t>((lastChunk - 1) % sectorSize + 1);
    const int index = nextFreeEntry();
    setEntry(
        index,
        makeEntry(name, extension, static_cast<uint8_t>(granuleList.front()), lastSectorBytes, fileType, asciiFlag));
    return index;
}

std::vector<uint8_t> CocoDiskBuilder::jvc(const std::vector<uint8_t>& header) const
{
    std::vector<uint8_t> image(header);
    image.insert(image.end(), bytes_.begin(), bytes_.end());
    return image;
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open is caught here too, as the write then leaves the stream in a failed state.
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace mkdisk
