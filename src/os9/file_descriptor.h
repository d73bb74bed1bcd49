#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "sector_reader.h"

namespace os9 {

struct Segment {
    uint32_t firstSector = 0;
    uint16_t sectors = 0;
};

// A file descriptor sector: attributes, dates, size and the segment list.
struct FileDescriptor {
    uint8_t attributes = 0;             // bit 7 directory, 6 single user, 5-3 public e/w/r, 2-0 owner e/w/r
    std::array<uint8_t, 5> modified{};  // year - 1900, month, day, hour, minute
    uint32_t size = 0;
    std::vector<Segment> segments;

    bool directory() const { return (attributes & 0x80) != 0; }
};

FileDescriptor parseFileDescriptor(std::span<const uint8_t> sector);

// The first fault of a descriptor on a disk of `totalSectors` sectors: a
// segment beyond the disk, a size beyond the segments. Empty when sound.
std::string descriptorFault(const FileDescriptor& descriptor, uint32_t totalSectors);

// The attributes as a directory listing shows them, such as d-ewrewr.
std::string attributeText(uint8_t attributes);

// Reads the file's bytes, its segments in order cut to its size; false with
// `problem` set at a sector that cannot be read. The descriptor is sound.
bool readFileBytes(const SectorReader& sectors, const FileDescriptor& descriptor, std::vector<uint8_t>& bytes,
                   std::string& problem);

}  // namespace os9
