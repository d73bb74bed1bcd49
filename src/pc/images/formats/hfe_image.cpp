#include "hfe_image.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "pc/images/flux/cell_decoder.h"
#include "pc/images/model/byte_order.h"

namespace pc {

// HFE header, 512 bytes, little-endian:
//   0-7    "HXCPICFE" (v1) or "HXCHFEV3" (v3)
//   8      format revision          9   tracks (cylinders)
//   10     sides                    11  track encoding: 0 MFM, 2 FM, FFh unknown
//   12-13  bit rate, kbit/s         14-15 rpm
//   16     interface mode           17  unused
//   18-19  track list offset, in 512-byte blocks
//   20     write allowed            21  single step
//   22/23  track 0 side 0: alternate encoding in use (00h), its encoding
//   24/25  the same for side 1
// The track list holds per cylinder a block offset and a length in bytes
// for both sides (16 bits each). Track data comes in 512-byte blocks, 256
// bytes of side 0 then 256 of side 1; each byte is 8 bit cells, least
// significant first. An FM track at the usual bit rate has every cell twice.
// In v3, a byte whose reversed bits are F0h-F4h is an opcode: F0h nothing,
// F1h the index, F2h a new bit rate in the next byte, F3h skip the number of
// cells the next byte gives from the byte after it, F4h a byte of weak cells.
namespace {

constexpr size_t headerBytes = 512;
constexpr size_t blockBytes = 512;
constexpr size_t sideChunk = 256;
constexpr char v1Signature[] = "HXCPICFE";
constexpr char v3Signature[] = "HXCHFEV3";
constexpr size_t signatureBytes = 8;
constexpr uint8_t encodingFm = 2;
constexpr uint8_t encodingFmEmulator = 3;
constexpr uint8_t alternateInUse = 0x00;
// FM at or below this bit rate has one HFE cell per FM cell, not two.
constexpr unsigned singleRateFmKbits = 150;

constexpr uint8_t opNoOp = 0xF0;
constexpr uint8_t opBitRate = 0xF2;
constexpr uint8_t opSkipBits = 0xF3;
constexpr uint8_t opWeakByte = 0xF4;

struct HfeHeader {
    bool v3 = false;
    unsigned tracks = 0;
    unsigned sides = 0;
    uint8_t encoding = 0;
    unsigned bitRate = 0;
    size_t trackList = 0;
    uint8_t track0Alternate[2] = {0xFF, 0xFF};
    uint8_t track0Encoding[2] = {0, 0};
};

HfeHeader readHeader(std::span<const uint8_t> image)
{
    HfeHeader h;
    h.v3 = std::memcmp(image.data(), v3Signature, signatureBytes) == 0;
    h.tracks = image[9];
    h.sides = image[10];
    h.encoding = image[11];
    h.bitRate = littleEndian16(image, 12);
    h.trackList = size_t{littleEndian16(image, 18)} * blockBytes;
    h.track0Alternate[0] = image[22];
    h.track0Encoding[0] = image[23];
    h.track0Alternate[1] = image[24];
    h.track0Encoding[1] = image[25];
    return h;
}

uint8_t reversed(uint8_t byte)
{
    uint8_t out = 0;
    for (int bit = 0; bit < 8; ++bit) out = static_cast<uint8_t>((out << 1) | ((byte >> bit) & 1));
    return out;
}

// The cells of one side, in time order, one per byte.
std::vector<uint8_t> sideCells(std::span<const uint8_t> image, size_t start, size_t sideBytes, unsigned side, bool v3)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(sideBytes);
    for (size_t i = 0; i < sideBytes; ++i)
        bytes.push_back(image[start + (i / sideChunk) * blockBytes + side * sideChunk + i % sideChunk]);
    std::vector<uint8_t> cells;
    cells.reserve(sideBytes * 8);
    size_t skip = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const uint8_t op = reversed(bytes[i]);
        if (v3 && op >= opNoOp && op <= opWeakByte) {
            if (op == opBitRate) {
                ++i;
            } else if (op == opSkipBits && i + 1 < bytes.size()) {
                ++i;
                skip = std::min<size_t>(reversed(bytes[i]) <= 8 ? reversed(bytes[i]) : bytes[i], 8);
            } else if (op == opWeakByte) {
                cells.insert(cells.end(), 8, 0);  // no read of them gives a good CRC
            }
            continue;
        }
        for (size_t bit = skip; bit < 8; ++bit) cells.push_back((bytes[i] >> bit) & 1);
        skip = 0;
    }
    return cells;
}

TrackPass decodeCells(const std::vector<uint8_t>& cells, CellEncoding encoding, bool doubledFm)
{
    CellDecoder decoder(encoding);
    if (encoding == CellEncoding::fm && doubledFm) {
        // A transition falls in one of the two halves of an FM cell.
        for (size_t i = 0; i + 1 < cells.size(); i += 2) decoder.push(cells[i] | cells[i + 1]);
    } else {
        for (uint8_t cell : cells) decoder.push(cell != 0);
    }
    return decoder.finish();
}

// The encoding the header names is tried first, the other when it finds nothing.
Track decodeSide(const std::vector<uint8_t>& cells, bool fmFirst, bool doubledFm)
{
    Track track;
    const CellEncoding first = fmFirst ? CellEncoding::fm : CellEncoding::mfm;
    TrackPass pass = decodeCells(cells, first, doubledFm);
    if (pass.sectors.empty()) pass = decodeCells(cells, fmFirst ? CellEncoding::mfm : CellEncoding::fm, doubledFm);
    addPass(track, std::move(pass));
    return track;
}

bool isFm(uint8_t encoding) { return encoding == encodingFm || encoding == encodingFmEmulator; }

std::string headerProblem(const HfeHeader& h, size_t imageSize)
{
    if (h.tracks == 0) return "header gives 0 tracks";
    if (h.sides != 1 && h.sides != 2) return "header gives " + std::to_string(h.sides) + " sides";
    if (h.trackList < headerBytes || h.trackList > imageSize || imageSize - h.trackList < size_t{h.tracks} * 4) {
        return "the track list (offset " + std::to_string(h.trackList) + ", " + std::to_string(h.tracks) +
            " tracks) does not fit in the file";
    }
    return "";
}

}  // namespace

int probeHfe(std::span<const uint8_t> image)
{
    if (image.size() < signatureBytes) return 0;
    return std::memcmp(image.data(), v1Signature, signatureBytes) == 0 ||
            std::memcmp(image.data(), v3Signature, signatureBytes) == 0
        ? 2
        : 0;
}

std::optional<LoadedImage> loadHfe(std::span<const uint8_t> image, std::string& error)
{
    if (image.size() < headerBytes) {
        error = "the header is cut short";
        return std::nullopt;
    }
    const HfeHeader h = readHeader(image);
    error = headerProblem(h, image.size());
    if (!error.empty()) return std::nullopt;

    FloppyDisk disk(static_cast<int>(h.tracks), static_cast<int>(h.sides));
    const bool doubledFm = h.bitRate > singleRateFmKbits;
    for (unsigned cylinder = 0; cylinder < h.tracks; ++cylinder) {
        const size_t start = size_t{littleEndian16(image, h.trackList + 4 * cylinder)} * blockBytes;
        const size_t length = littleEndian16(image, h.trackList + 4 * cylinder + 2);
        const size_t sideBytes = length / 2;
        // The last byte of the last side lies furthest into the file.
        const size_t end = sideBytes == 0 ? start
                                          : start + ((sideBytes - 1) / sideChunk) * blockBytes +
                (h.sides - 1) * sideChunk + (sideBytes - 1) % sideChunk + 1;
        if (start < headerBytes || end > image.size()) {
            error = "cylinder " + std::to_string(cylinder) + ": track data (offset " + std::to_string(start) + ", " +
                std::to_string(length) + " bytes) runs past the end of the file (" + std::to_string(image.size()) +
                " bytes)";
            return std::nullopt;
        }
        for (unsigned side = 0; side < h.sides; ++side) {
            const bool alternate = cylinder == 0 && h.track0Alternate[side] == alternateInUse;
            const bool fm = isFm(alternate ? h.track0Encoding[side] : h.encoding);
            disk.track(static_cast<int>(cylinder), static_cast<int>(side)) =
                decodeSide(sideCells(image, start, sideBytes, side, h.v3), fm, doubledFm);
        }
    }
    return LoadedImage(std::move(disk));
}

}  // namespace pc
