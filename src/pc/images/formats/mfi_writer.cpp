/*
 * Turns the bit cells of each track into MFI's 32-bit cells, packs them with zlib and appends them
 * after the track table. The header and the table are reserved as zeros at the start, and each
 * entry is filled in once its packed size is known. The older and newer kinds differ in the
 * signature and in what a cell means.
 */
#include "mfi_writer.h"

#include <zlib.h>

#include <cstring>
#include <stdexcept>

namespace pc {

namespace {

constexpr size_t headerBytes = 32;
constexpr size_t entryBytes = 16;
constexpr uint32_t unitsPerCell = 2000;  // 2 us at 300 rpm, in 1/200,000,000 of a turn
constexpr uint32_t orientationB = 1;
constexpr uint32_t typeShift = 28;
constexpr uint32_t formFactor525 = 0x20203535;         // "55  "
constexpr uint32_t variantDoubleDensity = 0x44445353;  // "SSDD"

void put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

void append32(std::vector<uint8_t>& bytes, uint32_t value)
{
    bytes.resize(bytes.size() + 4);
    put32(bytes, bytes.size() - 4, value);
}

// Cells 0 1 0 0 1 at 2000 units give lengths 4000 and 6000. The newer kind stores them as they
// are, type 0 being a flux change; the older kind gives the second type 1, so 10001770h.
std::vector<uint8_t> cellsOf(const std::vector<uint8_t>& bitCells, uint32_t cellUnits, bool older)
{
    std::vector<uint8_t> cells;
    uint32_t sinceLast = 0;
    uint32_t orientation = 0;
    for (uint8_t cell : bitCells) {
        sinceLast += cellUnits;
        if (!cell) continue;
        // The older kind: the zone that ends here, and the next of the other orientation.
        append32(cells, older ? orientation << typeShift | sinceLast : sinceLast);
        orientation ^= orientationB;
        sinceLast = 0;
    }
    // In the older kind the zone after the last flux change needs a cell too; the newer kind has
    // no change left to record.
    if (older && sinceLast > 0) append32(cells, orientation << typeShift | sinceLast);
    return cells;
}

}  // namespace

std::vector<uint8_t> writeMfi(const DiskSides& sides, const MfiOptions& options)
{
    const int tracks = trackCount(sides);
    const size_t heads = sides.size();
    std::vector<uint8_t> image(headerBytes + entryBytes * static_cast<size_t>(tracks) * heads, 0);
    // The 16 bytes are 15 letters and the closing zero, which is part of the signature.
    std::memcpy(image.data(), options.older ? "MESSFLOPPYIMAGE" : "MAMEFLOPPYIMAGE", 16);
    put32(image, 16, static_cast<uint32_t>(tracks));
    put32(image, 20, static_cast<uint32_t>(heads));
    put32(image, 24, formFactor525);
    put32(image, 28, variantDoubleDensity);
    // An FM cell lasts twice as long: 4000 units.
    const uint32_t cellUnits = options.tracks.fm ? 2 * unitsPerCell : unitsPerCell;
    for (int cylinder = 0; cylinder < tracks; ++cylinder) {
        for (size_t head = 0; head < heads; ++head) {
            const std::vector<uint8_t> cells =
                cellsOf(trackCells(sides, cylinder, static_cast<int>(head), options.tracks), cellUnits, options.older);
            // compress takes the room available in `packed` and leaves the real size there, so
            // only that many bytes are copied below.
            uLongf packed = compressBound(static_cast<uLong>(cells.size()));
            std::vector<uint8_t> data(packed);
            if (compress(data.data(), &packed, cells.data(), static_cast<uLong>(cells.size())) != Z_OK)
                throw std::runtime_error("zlib compress failed");
            // With two heads, cylinder 3 head 1 is entry 7, at 32 + 16 * 7 = 144.
            const size_t entry = headerBytes + entryBytes * (static_cast<size_t>(cylinder) * heads + head);
            // The offset is the image size before the insert below, so the order matters. The
            // fourth word, the write splice, stays 0.
            put32(image, entry, static_cast<uint32_t>(image.size()));
            put32(image, entry + 4, static_cast<uint32_t>(packed));
            put32(image, entry + 8, static_cast<uint32_t>(cells.size()));
            image.insert(image.end(), data.begin(), data.begin() + static_cast<long>(packed));
        }
    }
    return image;
}

}  // namespace pc
