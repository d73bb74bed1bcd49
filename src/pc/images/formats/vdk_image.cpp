#include "vdk_image.h"

#include "sector_dump.h"

namespace pc {

// VDK header:
//   0-1  "dk"
//   2-3  header length, little-endian, at least 12
//   4    version                  5  backward-compatible version
//   6    source program id        7  its version
//   8    tracks                   9  sides
//   10   flags (write-protect, locks; not used here)
//   11   bits 0-2 compression (0 = none), bits 3-7 length of a disk name
// A disk name may follow; the sectors start at the header length: 18 of
// 256 bytes per track, IDs from 1, sides alternating per cylinder.
namespace {

constexpr size_t fixedHeaderBytes = 12;

struct VdkHeader {
    size_t length = 0;
    unsigned tracks = 0;
    unsigned sides = 0;
    unsigned compression = 0;
};

VdkHeader readHeader(std::span<const uint8_t> image)
{
    VdkHeader h;
    h.length = image[2] | (image[3] << 8);
    h.tracks = image[8];
    h.sides = image[9];
    h.compression = image[11] & 0x07;
    return h;
}

std::string headerProblem(const VdkHeader& h, size_t imageSize)
{
    if (h.length < fixedHeaderBytes) return "header length " + std::to_string(h.length) + " is less than 12";
    if (h.length > imageSize) return "header length " + std::to_string(h.length) + " runs past the end of the file";
    if (h.compression != 0)
        return "compressed images are not supported (compression " + std::to_string(h.compression) + ")";
    if (h.tracks == 0) return "header gives 0 tracks";
    if (h.sides != 1 && h.sides != 2) return "header gives " + std::to_string(h.sides) + " sides";
    return "";
}

}  // namespace

int probeVdk(std::span<const uint8_t> image) { return image.size() >= 2 && image[0] == 'd' && image[1] == 'k' ? 2 : 0; }

std::optional<LoadedImage> loadVdk(const ImageBytes& image, std::string& error)
{
    if (image.size() < fixedHeaderBytes) {
        error = "the header is cut short";
        return std::nullopt;
    }
    const VdkHeader h = readHeader(image.bytes());
    error = headerProblem(h, image.size());
    if (!error.empty()) return std::nullopt;

    SectorDumpLayout layout;
    layout.sides = h.sides;
    const size_t trackBytes = layout.trackBytes();
    const ImageBytes data = image.subspan(h.length);
    const size_t trackCount = size_t{h.tracks} * h.sides;
    if (data.size() < trackCount * trackBytes) {
        const size_t track = data.size() / trackBytes;
        error = "the image ends inside cylinder " + std::to_string(track / h.sides) + " side " +
            std::to_string(track % h.sides) + " (" + std::to_string(h.length + trackCount * trackBytes) +
            " bytes needed, " + std::to_string(image.size()) + " found)";
        return std::nullopt;
    }
    return readSectorDump(layout, data, trackCount);
}

}  // namespace pc
