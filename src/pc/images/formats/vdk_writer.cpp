/*
 * Turns raw side dumps into a VDK image held in memory, refusing options the header has no bits
 * for and sides that are not equal whole tracks.
 */
#include "vdk_writer.h"

#include <stdexcept>

namespace pc {

namespace {

constexpr size_t fixedHeaderBytes = 12;
constexpr uint8_t version = 0x10;
constexpr size_t longestName = 31;  // five bits of byte 11

}  // namespace

std::vector<uint8_t> writeVdk(const DiskSides& sides, const VdkOptions& options)
{
    // Byte 11 has three bits for compression and five for the name length, hence the limits 7 and
    // 31.
    if (options.diskName.size() > longestName || options.compression > 7) {
        throw std::invalid_argument("the VDK header cannot hold these options");
    }
    const size_t headerLength = fixedHeaderBytes + options.diskName.size();
    std::vector<uint8_t> image(fixedHeaderBytes, 0);
    image[0] = 'd';
    image[1] = 'k';
    image[2] = static_cast<uint8_t>(headerLength);
    image[3] = static_cast<uint8_t>(headerLength >> 8);
    image[4] = version;
    image[5] = version;
    // trackCount throws on missing, partial or unequal sides, so the copy below can rely on
    // sides[0] and on whole tracks.
    image[8] = static_cast<uint8_t>(trackCount(sides));
    image[9] = static_cast<uint8_t>(sides.size());
    // A five-letter name with compression 0 gives 5 << 3 = 40.
    image[11] = static_cast<uint8_t>(options.compression | (options.diskName.size() << 3));
    image.insert(image.end(), options.diskName.begin(), options.diskName.end());

    const size_t trackBytes = static_cast<size_t>(dumpSectorsPerTrack) * dumpSectorBytes;
    for (size_t offset = 0; offset < sides[0].size(); offset += trackBytes) {
        for (const std::vector<uint8_t>& side : sides) {
            image.insert(image.end(), side.begin() + static_cast<std::ptrdiff_t>(offset),
                         side.begin() + static_cast<std::ptrdiff_t>(offset + trackBytes));
        }
    }
    return image;
}

}  // namespace pc
