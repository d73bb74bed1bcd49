#include "mfi_image.h"

#include <zlib.h>

#include <cstring>
#include <vector>

#include "pc/images/flux/flux_track.h"
#include "pc/images/model/byte_order.h"

namespace pc {

// MFI header, 32-bit little-endian values after a 16-byte signature:
//   0      "MAMEFLOPPYIMAGE\0", or "MESSFLOPPYIMAGE\0" in older files
//   16     cylinders; bits 30-31: 0 whole tracks, 1 half, 2 quarter tracks
//   20     heads                   24  form factor         28  variant
// Then per track (cylinders outer, heads inner, every half or quarter
// track its own entry) 16 bytes: offset, compressed size, uncompressed
// size (0: unformatted), write splice. A track is one zlib stream of
// 32-bit cells: bits 0-27 a length, bits 28-31 a type. Lengths count
// 1/200,000,000 of a turn, a nanosecond at 300 rpm. In MAMEFLOPPYIMAGE
// files the length is the distance from the previous cell, and type 0 a
// flux change (1 starts an unmagnetised zone, 2 a damaged one, 3 ends
// it); in MESSFLOPPYIMAGE files a cell is a magnetised zone, type 0 and
// 1 its two orientations, and a flux change lies where they alternate.
namespace {

constexpr size_t signatureBytes = 16;
constexpr char signature[] = "MAMEFLOPPYIMAGE";
constexpr char olderSignature[] = "MESSFLOPPYIMAGE";
constexpr size_t headerBytes = 32;
constexpr size_t entryBytes = 16;
constexpr uint32_t resolutionShift = 30;
constexpr uint32_t cylinderMask = (uint32_t{1} << resolutionShift) - 1;
constexpr uint32_t lengthMask = 0x0FFFFFFF;
constexpr uint32_t typeShift = 28;
constexpr uint32_t fluxChange = 0;
constexpr uint32_t orientationB = 1;
constexpr double turnUnits = 200e6;
constexpr double wholeRevolution = 0.95;
constexpr unsigned largestCylinderCount = 84;
constexpr unsigned largestHeadCount = 2;

bool hasSignature(std::span<const uint8_t> image, const char* text)
{
    return image.size() >= signatureBytes && std::memcmp(image.data(), text, signatureBytes) == 0;
}

// The intervals between flux changes as the decoder takes a capture's:
// big-endian 16-bit counts of ticks, 0 adding 65,536 to the next.
void appendInterval(std::vector<uint8_t>& flux, uint64_t ticks)
{
    for (; ticks > 0xFFFF; ticks -= 65536) {
        flux.push_back(0);
        flux.push_back(0);
    }
    flux.push_back(static_cast<uint8_t>(ticks >> 8));
    flux.push_back(static_cast<uint8_t>(ticks));
}

// The flux of one track's cells, and how much of a turn they cover.
std::vector<uint8_t> fluxOf(std::span<const uint8_t> cells, bool older, uint64_t& covered)
{
    std::vector<uint8_t> flux;
    flux.reserve(cells.size() / 2);
    uint64_t position = 0;
    uint64_t lastChange = 0;
    uint32_t orientation = 2;  // none yet
    for (size_t at = 0; at + 4 <= cells.size(); at += 4) {
        const uint32_t cell = littleEndian32(cells, at);
        const uint32_t type = cell >> typeShift;
        const uint64_t length = cell & lengthMask;
        if (older) {
            // A zone of the other orientation starts with a flux change;
            // an unmagnetised or damaged zone gives none.
            const bool magnetised = type == fluxChange || type == orientationB;
            if (magnetised && orientation <= orientationB && type != orientation && position > lastChange) {
                appendInterval(flux, position - lastChange);
                lastChange = position;
            }
            orientation = magnetised ? type : 2;
            position += length;
        } else {
            position += length;
            if (type == fluxChange && position > lastChange) {
                appendInterval(flux, position - lastChange);
                lastChange = position;
            }
        }
    }
    covered = position;
    return flux;
}

}  // namespace

int probeMfi(std::span<const uint8_t> image)
{
    return hasSignature(image, signature) || hasSignature(image, olderSignature) ? 2 : 0;
}

std::optional<LoadedImage> loadMfi(std::span<const uint8_t> image, std::string& error)
{
    if (image.size() < headerBytes) {
        error = "the header is cut short";
        return std::nullopt;
    }
    const bool older = hasSignature(image, olderSignature);
    const uint32_t cylinderWord = littleEndian32(image, 16);
    const unsigned cylinders = cylinderWord & cylinderMask;
    const unsigned resolution = cylinderWord >> resolutionShift;
    const unsigned heads = littleEndian32(image, 20);
    if (cylinders == 0 || cylinders > largestCylinderCount) {
        error = "header gives " + std::to_string(cylinders) + " cylinders";
        return std::nullopt;
    }
    if (heads == 0 || heads > largestHeadCount) {
        error = "header gives " + std::to_string(heads) + " heads";
        return std::nullopt;
    }
    if (resolution > 2) {
        error = "header gives track resolution " + std::to_string(resolution);
        return std::nullopt;
    }
    const size_t subTracks = size_t{1} << resolution;
    const size_t entries = size_t{cylinders} * subTracks * heads;
    if ((image.size() - headerBytes) / entryBytes < entries) {
        error = "the track table (" + std::to_string(entries) + " entries) runs past the end of the file";
        return std::nullopt;
    }

    FloppyDisk disk(static_cast<int>(cylinders), static_cast<int>(heads));
    std::vector<uint8_t> cells;
    for (unsigned cylinder = 0; cylinder < cylinders; ++cylinder) {
        for (unsigned head = 0; head < heads; ++head) {
            // Only the whole tracks: a drive of the CoCo steps from one to the next.
            const size_t entry = headerBytes + entryBytes * ((cylinder * subTracks) * heads + head);
            const size_t offset = littleEndian32(image, entry);
            const size_t packed = littleEndian32(image, entry + 4);
            const size_t unpacked = littleEndian32(image, entry + 8);
            const std::string where = "cylinder " + std::to_string(cylinder) + " side " + std::to_string(head) + ": ";
            if (unpacked == 0) continue;
            if (offset > image.size() || image.size() - offset < packed) {
                error = where + "the track data (" + std::to_string(packed) + " bytes at offset " +
                    std::to_string(offset) + ") runs past the end of the file";
                return std::nullopt;
            }
            if (unpacked % 4 != 0 || unpacked / 4 > mostFluxPerRevolution) {
                error = where + "the track claims " + std::to_string(unpacked) +
                    " bytes of cells, more than a turn of a disk holds";
                return std::nullopt;
            }
            cells.resize(unpacked);
            uLongf length = static_cast<uLongf>(unpacked);
            if (::uncompress(cells.data(), &length, image.data() + offset, static_cast<uLong>(packed)) != Z_OK ||
                length != unpacked) {
                error =
                    where + "the track data does not unpack to the " + std::to_string(unpacked) + " bytes it claims";
                return std::nullopt;
            }
            uint64_t covered = 0;
            const std::vector<uint8_t> flux = fluxOf(cells, older, covered);
            FluxRevolution revolution{flux, 1, 2000, static_cast<double>(covered) < wholeRevolution * turnUnits};
            error = decodeCocoFluxTrack(disk.track(static_cast<int>(cylinder), static_cast<int>(head)), {revolution});
            if (!error.empty()) {
                error = where + error;
                return std::nullopt;
            }
        }
    }
    return LoadedImage(std::move(disk));
}

}  // namespace pc
