#include "jvc_image.h"

#include "headerless_dump.h"
#include "sector_dump.h"

namespace pc {

// JVC header, each byte optional (its length is the file size mod 256):
//   0  sectors per track  (default 18)
//   1  sides              (default 1)
//   2  sector size code   (default 1: 128 << 1 = 256 bytes)
//   3  first sector ID    (default 1)
//   4  attribute flag     (default 0; non-zero: a status byte before each
//      sector, bit 3 CRC error, bit 4 not found, bit 5 deleted data)
// Bytes 5 on are not used. A raw dump is a JVC image with no header; its
// size gives its sides (see headerless_dump.h).
// Attribute bytes make the records 257 bytes long, which breaks the size
// rule; such a header is as long as what whole tracks leave over.
namespace {

constexpr size_t cylinderLimit = 256;  // CH holds the cylinder
constexpr size_t attributeFlagOffset = 4;
constexpr size_t longestHeader = 255;

SectorDumpLayout readHeader(std::span<const uint8_t> header)
{
    SectorDumpLayout layout;
    if (header.size() > 0) layout.sectorsPerTrack = header[0];
    if (header.size() > 1) layout.sides = header[1];
    if (header.size() > 2) layout.sizeCode = header[2];
    if (header.size() > 3) layout.firstSectorId = header[3];
    if (header.size() > 4) layout.attributes = header[4] != 0;
    return layout;
}

// The first thing wrong with the header, or nothing.
std::string headerProblem(const SectorDumpLayout& h)
{
    if (h.sectorsPerTrack == 0) return "header gives 0 sectors per track";
    if (h.sides != 1 && h.sides != 2) return "header gives " + std::to_string(h.sides) + " sides";
    if (h.sizeCode > 3) return "header gives sector size code " + std::to_string(h.sizeCode);
    if (h.firstSectorId + h.sectorsPerTrack - 1 > 255) return "sector IDs run past 255";
    return "";
}

size_t headerLength(std::span<const uint8_t> image)
{
    const size_t bySizeRule = image.size() % 256;
    if (bySizeRule <= attributeFlagOffset || image[attributeFlagOffset] == 0) return bySizeRule;
    const SectorDumpLayout layout = readHeader(image.first(attributeFlagOffset + 1));
    if (!headerProblem(layout).empty()) return bySizeRule;
    const size_t leftOver = image.size() % layout.trackBytes();
    return leftOver > attributeFlagOffset && leftOver <= longestHeader ? leftOver : bySizeRule;
}

}  // namespace

int probeJvc(std::span<const uint8_t> image)
{
    const size_t length = headerLength(image);
    if (image.size() <= length) return 0;
    return headerProblem(readHeader(image.first(length))).empty() ? 1 : 0;
}

std::optional<LoadedImage> loadJvc(const ImageBytes& image, std::string& error)
{
    const size_t length = headerLength(image.bytes());
    if (image.size() <= length) {
        error = "no sector data";
        return std::nullopt;
    }
    SectorDumpLayout layout = readHeader(image.bytes().first(length));
    error = headerProblem(layout);
    if (!error.empty()) return std::nullopt;

    const ImageBytes data = image.subspan(length);
    if (length == 0) return loadHeaderlessDump(data, std::nullopt, error);
    const size_t trackBytes = layout.trackBytes();
    const size_t trackCount = data.size() / trackBytes;
    // A cut-off track would hand the program sectors that were never read
    // from the disk, so it is an error, not a short track.
    if (data.size() % trackBytes != 0) {
        error = "the image ends inside track " + std::to_string(trackCount) + " (" +
            std::to_string(data.size() % trackBytes) + " of its " + std::to_string(trackBytes) + " bytes)";
        return std::nullopt;
    }
    if ((trackCount + layout.sides - 1) / layout.sides > cylinderLimit) {
        error = "more than " + std::to_string(cylinderLimit) + " cylinders";
        return std::nullopt;
    }
    return readSectorDump(layout, data, trackCount);
}

}  // namespace pc
