/*
 * Lays out an OS-9 disk in one flat buffer, in which LSN n starts at byte n * 256. The constructor
 * writes LSN 0, the allocation map and the root folder. Each later folder or file takes its
 * sectors through allocate(), which moves next_ forward and sets their map bits, and is then
 * linked into its parent by appendEntry(), so a parent must exist before its children. sides()
 * cuts the buffer into tracks for each side.
 */
#include "os9_disk_builder.h"

#include <algorithm>
#include <stdexcept>

namespace mkdisk {

namespace {

constexpr uint32_t sectorBytes = 256;
constexpr uint32_t perTrack = 18;
constexpr uint8_t directoryAttributes = 0xBF;  // d-ewrewr
constexpr uint8_t fileAttributes = 0x1B;       // ---wr-wr
constexpr std::array<uint8_t, 5> changed{126, 12, 31, 15, 26};

// Stores the low `count` bytes of `value`, highest first: 630 in three bytes gives 00 02 76.
void put(uint8_t* at, uint32_t value, int count)
{
    for (int i = count - 1; i >= 0; --i, value >>= 8) at[i] = static_cast<uint8_t>(value);
}

uint32_t get(const uint8_t* at, int count)
{
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = (value << 8) | at[i];
    return value;
}

// Bytes 0-28 hold the name, zero-filled, and bytes 29-31 the descriptor's LSN. A longer field is
// cut, so it can't run into the LSN.
std::array<uint8_t, 32> entryOf(const std::vector<uint8_t>& nameField, uint32_t descriptor)
{
    std::array<uint8_t, 32> entry{};
    std::copy_n(nameField.begin(), std::min<size_t>(nameField.size(), 29), entry.begin());
    put(entry.data() + 0x1D, descriptor, 3);
    return entry;
}

// The high bit of the last character marks the name's end, with no length or closing zero: "DIR"
// becomes 44 49 D2. An empty name has no character to carry the mark.
std::vector<uint8_t> nameField(const std::string& name)
{
    std::vector<uint8_t> field(name.begin(), name.end());
    if (field.empty() || field.size() > 29) throw std::invalid_argument("an OS-9 name has 1 to 29 characters");
    field.back() |= 0x80;
    return field;
}

}  // namespace

Os9DiskBuilder::Os9DiskBuilder(int tracks, int sides, int clusterSectors)
    : Os9DiskBuilder(static_cast<uint32_t>(tracks * sides) * perTrack, tracks, sides, clusterSectors)
{
}

Os9DiskBuilder Os9DiskBuilder::partition(uint32_t totalSectors) { return {totalSectors, 0, 1, 1}; }

Os9DiskBuilder::Os9DiskBuilder(uint32_t totalSectors, int tracks, int sides, int clusterSectors)
    : tracks_(tracks), sides_(sides), clusterSectors_(clusterSectors), totalSectors_(totalSectors),
      bytes_(static_cast<size_t>(totalSectors) * sectorBytes, 0)
{
    // 35 tracks on one side give 630 sectors; with one-sector clusters that is 630 clusters, 79
    // map bytes and one map sector, so bits 630 to 2047 are set as past the end.
    const uint32_t clusters = totalSectors / static_cast<uint32_t>(clusterSectors);
    const uint32_t mapBytes = (clusters + 7) / 8;
    const uint32_t mapSectors = (mapBytes + sectorBytes - 1) / sectorBytes;
    uint8_t* id = sector(0);
    put(id + 0x00, totalSectors, 3);
    id[0x03] = perTrack;
    put(id + 0x04, mapBytes, 2);
    put(id + 0x06, static_cast<uint32_t>(clusterSectors), 2);
    id[0x10] = static_cast<uint8_t>((sides == 2 ? 1 : 0) | 2);
    put(id + 0x11, perTrack, 2);
    std::copy(changed.begin(), changed.end(), id + 0x1A);
    // Clusters past the disk's end are in use, as a format marks them.
    for (uint32_t cluster = clusters; cluster < mapSectors * sectorBytes * 8; ++cluster) {
        sector(1 + cluster / 8 / sectorBytes)[cluster / 8 % sectorBytes] |= static_cast<uint8_t>(0x80 >> (cluster % 8));
    }
    for (uint32_t lsn = 0; lsn <= mapSectors; ++lsn) markUsed(lsn);
    // Must come before addFolder(), which allocates from next_.
    next_ = mapSectors + 1;
    setVolumeName("TESTDISK");
    root_ = addFolder(0, "", 16);
    put(sector(0) + 0x08, root_, 3);
}

void Os9DiskBuilder::setVolumeName(const std::string& name)
{
    uint8_t* field = sector(0) + 0x1F;
    std::fill(field, field + 32, 0);
    std::copy(name.begin(), name.end(), field);
    field[name.size() - 1] |= 0x80;
}

// The buffer is never resized after construction, so a returned pointer stays valid while more
// files are added.
uint8_t* Os9DiskBuilder::sector(uint32_t lsn)
{
    if (lsn >= totalSectors_) throw std::out_of_range("LSN beyond the disk");
    return bytes_.data() + static_cast<size_t>(lsn) * sectorBytes;
}

void Os9DiskBuilder::markUsed(uint32_t lsn)
{
    const uint32_t cluster = lsn / static_cast<uint32_t>(clusterSectors_);
    // The highest bit of a byte is its lowest cluster: cluster 10 is bit 0x20 of byte 1. Sectors
    // of one cluster share a bit, so setting it again changes nothing.
    sector(1 + cluster / 8 / sectorBytes)[cluster / 8 % sectorBytes] |= static_cast<uint8_t>(0x80 >> (cluster % 8));
}

// Whole clusters from the next free one on.
uint32_t Os9DiskBuilder::allocate(uint32_t sectors)
{
    const uint32_t cluster = static_cast<uint32_t>(clusterSectors_);
    // With two-sector clusters, next_ at 5 and a request for 3 sectors, this starts at 6, takes 4
    // and leaves next_ at 10. A request for 0 still takes one cluster.
    next_ = (next_ + cluster - 1) / cluster * cluster;
    const uint32_t first = next_;
    const uint32_t taken = std::max<uint32_t>(1, (sectors + cluster - 1) / cluster) * cluster;
    if (first + taken > totalSectors_) throw std::length_error("the OS-9 disk is full");
    for (uint32_t lsn = first; lsn < first + taken; ++lsn) markUsed(lsn);
    next_ = first + taken;
    return first;
}

uint32_t Os9DiskBuilder::newDescriptor(uint8_t attributes)
{
    const uint32_t lsn = allocate(1);
    uint8_t* fd = sector(lsn);
    fd[0x00] = attributes;
    std::copy(changed.begin(), changed.end(), fd + 0x03);
    fd[0x08] = 1;
    std::copy_n(changed.begin(), 3, fd + 0x0D);
    return lsn;
}

void Os9DiskBuilder::setSegment(uint32_t descriptor, int index, uint32_t firstSector, uint16_t sectors)
{
    // A segment is five bytes, LSN then length; indexes 0 to 47 exactly fill the sector from 0x10
    // on.
    uint8_t* at = sector(descriptor) + 0x10 + 5 * index;
    put(at, firstSector, 3);
    put(at + 3, sectors, 2);
}

void Os9DiskBuilder::setSize(uint32_t descriptor, uint32_t size) { put(sector(descriptor) + 0x09, size, 4); }

uint32_t Os9DiskBuilder::addFolder(uint32_t parent, const std::string& name, int entries)
{
    const uint32_t fd = newDescriptor(directoryAttributes);
    // `entries` includes ".." and "." and is rounded up to whole sectors: 16 entries take two
    // sectors and leave room for 14 more.
    const uint32_t sectors = (static_cast<uint32_t>(entries) * 32 + sectorBytes - 1) / sectorBytes;
    setSegment(fd, 0, allocate(sectors), static_cast<uint16_t>(sectors));
    const bool isRoot = name.empty();
    // The root is its own parent, so its ".." points back at itself.
    appendEntry(fd, entryOf(nameField(".."), isRoot ? fd : parent));
    appendEntry(fd, entryOf(nameField("."), fd));
    if (!isRoot) appendEntry(parent, entryOf(nameField(name), fd));
    return fd;
}

uint32_t Os9DiskBuilder::addFile(uint32_t parent, const std::string& name, const std::vector<uint8_t>& data,
                                 int fragments)
{
    const uint32_t fd = newDescriptor(fileAttributes);
    setSize(fd, static_cast<uint32_t>(data.size()));
    const uint32_t sectors = static_cast<uint32_t>((data.size() + sectorBytes - 1) / sectorBytes);
    const uint32_t pieces = std::max<uint32_t>(1, std::min<uint32_t>(static_cast<uint32_t>(fragments), sectors));
    uint32_t done = 0;
    for (uint32_t piece = 0; piece < pieces; ++piece) {
        // The last piece takes the remainder: 5 sectors in 3 pieces are split 1, 1 and 3. An empty
        // file has one piece of 0 sectors, so it gets a descriptor and a folder entry but no
        // segment.
        const uint32_t count = piece + 1 == pieces ? sectors - done : sectors / pieces;
        if (count == 0) break;
        const uint32_t first = allocate(count);
        setSegment(fd, static_cast<int>(piece), first, static_cast<uint16_t>(count));
        for (uint32_t n = 0; n < count; ++n) {
            const size_t from = static_cast<size_t>(done + n) * sectorBytes;
            const size_t length = std::min<size_t>(sectorBytes, data.size() - from);
            std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(from), length, sector(first + n));
        }
        done += count;
        // A cluster left free between two pieces.
        if (piece + 1 < pieces) next_ += static_cast<uint32_t>(clusterSectors_);
    }
    appendEntry(parent, entryOf(nameField(name), fd));
    return fd;
}

void Os9DiskBuilder::addRawEntry(uint32_t parent, const std::vector<uint8_t>& field, uint32_t descriptor)
{
    appendEntry(parent, entryOf(field, descriptor));
}

void Os9DiskBuilder::appendEntry(uint32_t parent, const std::array<uint8_t, 32>& entry)
{
    uint8_t* fd = sector(parent);
    // The recorded size is also the append position: at size 288 the entry goes 32 bytes into the
    // second sector. Only segment 0 is used, so a folder can't grow past it.
    const uint32_t size = get(fd + 0x09, 4);
    const uint32_t first = get(fd + 0x10, 3);
    const uint32_t held = get(fd + 0x13, 2) * sectorBytes;
    if (size + 32 > held) throw std::length_error("the OS-9 folder is full");
    std::copy(entry.begin(), entry.end(), sector(first + size / sectorBytes) + size % sectorBytes);
    setSize(parent, size + 32);
}

pc::DiskSides Os9DiskBuilder::sides() const
{
    // A partition has tracks_ at 0, so its sectors are rounded up to whole tracks: 1000 give 56,
    // the last one zero-filled.
    const int tracks = tracks_ > 0 ? tracks_ : static_cast<int>((totalSectors_ + perTrack - 1) / perTrack);
    pc::DiskSides sides(static_cast<size_t>(sides_),
                        std::vector<uint8_t>(static_cast<size_t>(tracks) * perTrack * sectorBytes, 0));
    for (int cylinder = 0; cylinder < tracks; ++cylinder) {
        for (int side = 0; side < sides_; ++side) {
            // Tracks alternate between the sides: with two, cylinder 3 of side 1 starts at LSN (3
            // * 2 + 1) * 18 = 126.
            const size_t lsn =
                (static_cast<size_t>(cylinder) * static_cast<size_t>(sides_) + static_cast<size_t>(side)) * perTrack;
            const size_t from = lsn * sectorBytes;
            const size_t length =
                std::min<size_t>(perTrack * sectorBytes, bytes_.size() > from ? bytes_.size() - from : 0);
            std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(from), length,
                        sides[static_cast<size_t>(side)].begin() +
                            static_cast<std::ptrdiff_t>(cylinder) * perTrack * sectorBytes);
        }
    }
    return sides;
}

}  // namespace mkdisk
