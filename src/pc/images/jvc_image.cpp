/*
 * Recognises JVC images and loads them into a FloppyDisk. Both entry points take the file size
 * modulo 256 as the header length and let readHeader supply defaults for absent bytes. The probe
 * only judges the values, while the loader puts a message in error and returns nothing for bad
 * ones before it divides by them. It then walks the data once, record by record, in file order.
 */
#include "jvc_image.h"

#include <algorithm>

namespace pc {

// JVC header, each byte optional (header length = file size mod 256):
//   0  sectors per track  (default 18)
//   1  sides              (default 1)
//   2  sector size code   (default 1: 128 << 1 = 256 bytes)
//   3  first sector ID    (default 1)
//   4  attribute flag     (default 0; non-zero: a status byte before each sector)
// Sides alternate per cylinder. A raw dump is a JVC image with no header.
namespace {

constexpr uint8_t attributeCrcError = 0x08;
constexpr uint8_t attributeNotFound = 0x10;
constexpr uint8_t attributeDeleted = 0x20;

struct JvcHeader {
    unsigned sectorsPerTrack = 18;
    unsigned sides = 1;
    unsigned sizeCode = 1;
    unsigned firstSectorId = 1;
    bool attributes = false;
};

// Takes the values as they come, so callers must range-check them; bytes past the fifth are
// ignored.
JvcHeader readHeader(std::span<const uint8_t> header)
{
    JvcHeader h;
    if (header.size() > 0) h.sectorsPerTrack = header[0];
    if (header.size() > 1) h.sides = header[1];
    if (header.size() > 2) h.sizeCode = header[2];
    if (header.size() > 3) h.firstSectorId = header[3];
    if (header.size() > 4) h.attributes = header[4] != 0;
    return h;
}

// The order of the tests decides when several bits are set: 0x18 reports not found (0x04), 0x28 a
// data error (0x10).
uint8_t statusFromAttribute(uint8_t attribute)
{
    if (attribute & attributeNotFound) return 0x04;
    if (attribute & attributeCrcError) return 0x10;
    if (attribute & attributeDeleted) return 0x04;
    return 0;
}

}  // namespace

int probeJvc(std::span<const uint8_t> image)
{
    // 161282 bytes leave 2, a header giving sectors and sides before 35 tracks of 18 sectors.
    size_t headerLength = image.size() % 256;
    // True for a file under 256 bytes, the empty one included, as the remainder is then the whole
    // size.
    if (image.size() <= headerLength) return 0;
    JvcHeader h = readHeader(image.first(headerLength));
    return (h.sectorsPerTrack > 0 && (h.sides == 1 || h.sides == 2) && h.sizeCode <= 3) ? 1 : 0;
}

std::optional<FloppyDisk> loadJvc(std::span<const uint8_t> image, std::string& error)
{
    const size_t headerLength = image.size() % 256;
    const JvcHeader h = readHeader(image.first(headerLength));
    if (image.size() <= headerLength) {
        error = "no sector data";
        return std::nullopt;
    }
    // Zero here would make trackSize zero, the divisor of the track count.
    if (h.sectorsPerTrack == 0) {
        error = "header gives 0 sectors per track";
        return std::nullopt;
    }
    if (h.sides != 1 && h.sides != 2) {
        error = "header gives " + std::to_string(h.sides) + " sides";
        return std::nullopt;
    }
    if (h.sizeCode > 3) {
        error = "header gives sector size code " + std::to_string(h.sizeCode);
        return std::nullopt;
    }
    // Sector IDs are stored in one byte: 18 sectors from ID 250 would reach 267 and wrap.
    if (h.firstSectorId + h.sectorsPerTrack - 1 > 255) {
        error = "sector IDs run past 255";
        return std::nullopt;
    }

    const size_t sectorSize = size_t{128} << h.sizeCode;
    const size_t recordSize = sectorSize + (h.attributes ? 1 : 0);
    const size_t trackSize = recordSize * h.sectorsPerTrack;
    const std::span<const uint8_t> data = image.subspan(headerLength);
    // A final partial track keeps the sectors it holds whole; the rest are missing.
    const size_t trackCount = (data.size() + trackSize - 1) / trackSize;
    // Rounded up, so an odd track count on two sides leaves the last cylinder's head 1 without
    // sectors.
    const size_t cylinders = (trackCount + h.sides - 1) / h.sides;
    // The sector's cylinder field is a byte, so 255 is the highest number it can carry.
    if (cylinders > 256) {
        error = "more than 256 cylinders";
        return std::nullopt;
    }

    FloppyDisk disk(static_cast<int>(cylinders), static_cast<int>(h.sides));
    size_t position = 0;
    for (size_t t = 0; t < trackCount; ++t) {
        const int cylinder = static_cast<int>(t / h.sides);
        const int head = static_cast<int>(t % h.sides);
        Track& track = disk.track(cylinder, head);
        // With 512-byte records, a last track of 768 bytes yields one sector and its last 256
        // bytes are dropped.
        for (unsigned s = 0; s < h.sectorsPerTrack && position + recordSize <= data.size(); ++s) {
            Sector sector;
            sector.cylinder = static_cast<uint8_t>(cylinder);
            sector.head = static_cast<uint8_t>(head);
            sector.id = static_cast<uint8_t>(h.firstSectorId + s);
            sector.sizeCode = static_cast<uint8_t>(h.sizeCode);
            if (h.attributes) {
                sector.readStatus = statusFromAttribute(data[position]);
            }
            // Steps over the status byte when there is one: 257 - 256 = 1.
            auto first = data.begin() + static_cast<std::ptrdiff_t>(position + recordSize - sectorSize);
            sector.data.assign(first, first + static_cast<std::ptrdiff_t>(sectorSize));
            track.sectors.push_back(std::move(sector));
            position += recordSize;
        }
    }
    return disk;
}

}  // namespace pc
