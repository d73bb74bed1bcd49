/*
 * Decodes a file descriptor sector, checks it against the disk and reads the bytes it points to.
 * Parsing accepts what it finds; descriptorFault() then judges it, and only a descriptor that
 * passed should reach readFileBytes(), which trusts the size and segments.
 */
#include "file_descriptor.h"

#include <algorithm>

namespace os9 {

namespace {

constexpr size_t segmentListStart = 0x10;
constexpr size_t segmentBytes = 5;

uint32_t bigEndian(std::span<const uint8_t> bytes, size_t at, size_t count)
{
    uint32_t value = 0;
    for (size_t i = 0; i < count; ++i) value = (value << 8) | bytes[at + i];
    return value;
}

}  // namespace

FileDescriptor parseFileDescriptor(std::span<const uint8_t> sector)
{
    FileDescriptor descriptor;
    // Fixed offsets are read without a size check, so the caller must pass a whole sector.
    descriptor.attributes = sector[0x00];
    std::copy_n(sector.begin() + 0x03, descriptor.modified.size(), descriptor.modified.begin());
    descriptor.size = bigEndian(sector, 0x09, 4);
    for (size_t at = segmentListStart; at + segmentBytes <= sectorBytes; at += segmentBytes) {
        // Three bytes of LSN, two of length: 00 01 2C 00 08 is 8 sectors from LSN 300. A length of
        // zero ends the list.
        const Segment segment{bigEndian(sector, at, 3), static_cast<uint16_t>(bigEndian(sector, at + 3, 2))};
        if (segment.sectors == 0) break;
        descriptor.segments.push_back(segment);
    }
    return descriptor;
}

std::string descriptorFault(const FileDescriptor& descriptor, uint32_t totalSectors)
{
    uint64_t held = 0;
    for (const Segment& segment : descriptor.segments) {
        // The sum is the first LSN after the segment: on 630 sectors, 10 from LSN 620 pass and 11
        // do not.
        if (uint64_t{segment.firstSector} + segment.sectors > totalSectors) {
            return "a segment (LSN " + std::to_string(segment.firstSector) + ", " + std::to_string(segment.sectors) +
                " sectors) lies beyond the disk's " + std::to_string(totalSectors) + " sectors";
        }
        held += segment.sectors;
    }
    // Spare sectors are no fault, and an empty file needs no segment.
    if (descriptor.size > held * sectorBytes) {
        return "its size of " + std::to_string(descriptor.size) + " bytes is larger than its " + std::to_string(held) +
            " sectors";
    }
    return "";
}

std::string attributeText(uint8_t attributes)
{
    static constexpr char letters[] = "dsewrewr";
    std::string text;
    // A clear bit shows as a dash: BFh gives d-ewrewr.
    for (int bit = 7; bit >= 0; --bit) text += (attributes & (1 << bit)) ? letters[7 - bit] : '-';
    return text;
}

bool readFileBytes(const SectorReader& sectors, const FileDescriptor& descriptor, std::vector<uint8_t>& bytes,
                   std::string& problem)
{
    bytes.clear();
    bytes.reserve(descriptor.size);
    for (const Segment& segment : descriptor.segments) {
        for (uint32_t n = 0; n < segment.sectors && bytes.size() < descriptor.size; ++n) {
            const uint32_t lsn = segment.firstSector + n;
            const std::span<const uint8_t> data = sectors.read(lsn);
            if (data.empty()) {
                problem = "LSN " + std::to_string(lsn) + " cannot be read";
                // The bytes read so far stay in the vector, so the caller must heed the result.
                return false;
            }
            // The last sector is cut: 300 bytes take 256 from the first and 44 from the second.
            const size_t take = std::min<size_t>(data.size(), descriptor.size - bytes.size());
            bytes.insert(bytes.end(), data.begin(), data.begin() + static_cast<std::ptrdiff_t>(take));
        }
    }
    return true;
}

}  // namespace os9
