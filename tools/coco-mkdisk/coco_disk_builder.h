#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace mkdisk {

constexpr int tracks = 35;  // a disk as Disk BASIC formats it; 40 and 80 are made too
constexpr int sectorsPerTrack = 18;
constexpr int sectorSize = 256;
constexpr int granuleSize = 9 * sectorSize;

// Builds a CoCo RS-DOS disk in memory the way Disk BASIC lays it out, with
// every byte reachable so tests can also build damaged disks.
class CocoDiskBuilder {
public:
    // A freshly formatted disk of 35, 40 or 80 tracks: data bytes FFh, every
    // granule free (68, or 2 x (tracks - 1) on 40 and 80), an empty directory.
    explicit CocoDiskBuilder(int trackCount = tracks);

    int granules() const { return granules_; }

    // Adds a file whose granules are taken in `granules` order (the next free
    // ones when empty), with its directory entry in the next free slot.
    // Gives the directory index.
    int addFile(const std::string& name, const std::string& extension, const std::vector<uint8_t>& data,
                std::vector<int> granules = {}, uint8_t fileType = 1, uint8_t asciiFlag = 0);

    // Raw access for odd and damaged disks.
    void setGranuleTableByte(int index, uint8_t value);
    uint8_t granuleTableByte(int index) const;
    void setEntry(int index, const std::array<uint8_t, 32>& entry);
    void setEntryByte(int index, int offset, uint8_t value);
    void setSectorByte(int track, int sector, int offset, uint8_t value);
    uint8_t* sector(int track, int sector);

    // tracks x 18 x 256 bytes, track by track: the raw dump, also a header-less JVC image.
    const std::vector<uint8_t>& sectors() const { return bytes_; }

    // A JVC image with the given header bytes in front of the sectors.
    std::vector<uint8_t> jvc(const std::vector<uint8_t>& header = {}) const;

private:
    int nextFreeGranule() const;
    int nextFreeEntry() const;

    int tracks_;
    int granules_;
    std::vector<uint8_t> bytes_;
};

// `side` made `count` tracks long with freshly formatted tracks (data bytes
// FFh) after it, for 40- and 80-track disks.
std::vector<uint8_t> withTracks(std::vector<uint8_t> side, int count);

// Writes bytes to a host file; throws on failure.
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes);

// Parts of the disk, built as entries: for tests that write a raw entry.
std::array<uint8_t, 32> makeEntry(const std::string& name, const std::string& extension, uint8_t firstGranule,
                                  uint16_t lastSectorBytes, uint8_t fileType = 0, uint8_t asciiFlag = 0);

}  // namespace mkdisk
