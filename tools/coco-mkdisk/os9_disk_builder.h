#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "pc/images/model/sector_damage.h"

namespace mkdisk {

// Builds an OS-9 (RBF) disk in memory: LSN 0, the allocation map from LSN 1,
// the root directory, then folders and files in the order they are added,
// each sector reachable so tests can also build damaged disks. Sectors are
// numbered across both sides: cylinder, then side, then sector.
class Os9DiskBuilder {
public:
    // A freshly formatted disk of `tracks` cylinders a side, 18 sectors a
    // track; `clusterSectors` a power of 2.
    explicit Os9DiskBuilder(int tracks = 35, int sides = 1, int clusterSectors = 1);
    // A disk of `totalSectors` on one side, as an OS-9 partition is.
    static Os9DiskBuilder partition(uint32_t totalSectors);

    uint32_t root() const { return root_; }
    uint32_t totalSectors() const { return totalSectors_; }

    // A folder in the folder whose descriptor is `parent`; gives its descriptor's LSN.
    uint32_t addFolder(uint32_t parent, const std::string& name, int entries = 16);
    // A file in `parent` in `fragments` segments with a free cluster between
    // two; gives its descriptor's LSN.
    uint32_t addFile(uint32_t parent, const std::string& name, const std::vector<uint8_t>& data, int fragments = 1);
    // A directory entry of raw name bytes (the end bit as given) pointing at `descriptor`.
    void addRawEntry(uint32_t parent, const std::vector<uint8_t>& nameField, uint32_t descriptor);

    uint8_t* sector(uint32_t lsn);
    void setSegment(uint32_t descriptor, int index, uint32_t firstSector, uint16_t sectors);
    void setSize(uint32_t descriptor, uint32_t size);
    void setVolumeName(const std::string& name);

    // Every sector in LSN order: the raw dump of a single-sided disk, the
    // partition of a hard-disk image.
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    // The sides as the image writers take them.
    pc::DiskSides sides() const;

private:
    Os9DiskBuilder(uint32_t totalSectors, int tracks, int sides, int clusterSectors);
    uint32_t allocate(uint32_t sectors);
    void markUsed(uint32_t lsn);
    uint32_t newDescriptor(uint8_t attributes);
    void appendEntry(uint32_t parent, const std::array<uint8_t, 32>& entry);

    int tracks_;
    int sides_;
    int clusterSectors_;
    uint32_t totalSectors_;
    uint32_t next_ = 0;  // the next sector a file may take
    uint32_t root_ = 0;
    std::vector<uint8_t> bytes_;
};

}  // namespace mkdisk
