/*
 * Lays out a header block, a track list block and then each cylinder's blocks, growing the image
 * as it goes. A cylinder's cells come from trackCells, are packed by sideBytes and are then
 * interleaved by side. The image grows by whole blocks only, so its size before a cylinder is
 * added divides exactly into the block offset stored in the list.
 */
#include "hfe_writer.h"

#include <cstring>
#include <stdexcept>

namespace pc {

namespace {

constexpr size_t blockBytes = 512;
constexpr size_t sideChunk = 256;
constexpr uint8_t encodingMfm = 0;
constexpr uint8_t encodingFm = 2;

// Bit 0 is taken first and so ends up on top: F1h becomes 8Fh.
uint8_t reversed(uint8_t byte)
{
    uint8_t out = 0;
    for (int bit = 0; bit < 8; ++bit) out = static_cast<uint8_t>((out << 1) | ((byte >> bit) & 1));
    return out;
}

// Cells to bytes, the first cell in the least significant bit.
std::vector<uint8_t> sideBytes(const std::vector<uint8_t>& cells, bool doubled, int version)
{
    std::vector<uint8_t> bytes;
    if (version == 3) {
        // Opcodes are defined by their bits in cell order, so they are stored reversed. The cell
        // bytes below are packed from the least significant bit up and need no reversal.
        bytes.push_back(reversed(0xF1));  // index
        bytes.push_back(reversed(0xF2));  // bit rate
        bytes.push_back(reversed(72));
        bytes.push_back(reversed(0xF0));  // nothing
    }
    std::vector<uint8_t> halfCells;
    for (uint8_t cell : cells) {
        halfCells.push_back(cell);
        // The added half is empty, so a transition stays in the first half: cells 1 0 1 1 become 1
        // 0 0 0 1 0 1 0, packed as 51h.
        if (doubled) halfCells.push_back(0);
    }
    while (halfCells.size() % 8 != 0) halfCells.push_back(0);
    for (size_t i = 0; i < halfCells.size(); i += 8) {
        uint8_t byte = 0;
        for (size_t bit = 0; bit < 8; ++bit) byte = static_cast<uint8_t>(byte | (halfCells[i + bit] << bit));
        bytes.push_back(byte);
    }
    return bytes;
}

void put16(std::vector<uint8_t>& image, size_t at, size_t value)
{
    if (value > 0xFFFF) throw std::length_error("an HFE field holds 16 bits");
    image[at] = static_cast<uint8_t>(value);
    image[at + 1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

std::vector<uint8_t> writeHfe(const DiskSides& sides, const HfeOptions& options)
{
    if (options.version != 1 && options.version != 3) throw std::invalid_argument("HFE version 1 or 3");
    const int tracks = trackCount(sides);
    // Header bytes not set below stay FFh, among them 22 and 24, which therefore say that track 0
    // has no alternate encoding.
    std::vector<uint8_t> image(2 * blockBytes, 0xFF);
    std::memcpy(image.data(), options.version == 3 ? "HXCHFEV3" : "HXCPICFE", 8);
    image[8] = 0;
    image[9] = static_cast<uint8_t>(tracks);
    image[10] = static_cast<uint8_t>(sides.size());
    image[11] = options.tracks.fm ? encodingFm : encodingMfm;
    put16(image, 12, 250);
    put16(image, 14, 300);
    image[16] = 7;  // a generic Shugart interface
    image[17] = 0;
    put16(image, 18, 1);
    image[20] = 0;
    image[21] = 1;
    for (int cylinder = 0; cylinder < tracks; ++cylinder) {
        std::vector<std::vector<uint8_t>> data;
        for (int head = 0; head < static_cast<int>(sides.size()); ++head) {
            data.push_back(
                sideBytes(trackCells(sides, cylinder, head, options.tracks), options.tracks.fm, options.version));
        }
        const size_t length = data[0].size();
        const size_t start = image.size();
        put16(image, blockBytes + 4 * static_cast<size_t>(cylinder), start / blockBytes);
        // The length covers both sides even when only one is written; a reader halves it.
        put16(image, blockBytes + 4 * static_cast<size_t>(cylinder) + 2, 2 * length);
        // A block carries 256 bytes of each side, so 6,250 bytes a side take 25 blocks.
        const size_t blocks = (length + sideChunk - 1) / sideChunk;
        image.resize(start + blocks * blockBytes, 0);
        for (size_t side = 0; side < data.size(); ++side) {
            // Byte 300 of side 1 goes to 512 + 256 + 44 = 812 bytes past the start.
            for (size_t i = 0; i < length; ++i)
                image[start + (i / sideChunk) * blockBytes + side * sideChunk + i % sideChunk] = data[side][i];
        }
    }
    return image;
}

}  // namespace pc
