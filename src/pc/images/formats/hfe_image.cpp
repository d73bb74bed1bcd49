#include "hfe_image.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

#include "pc/images/flux/cell_decoder.h"
#include "pc/images/flux/mfm_field_scanner.h"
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

// An HFE byte holds its first cell in the least significant bit.
constexpr std::array<uint8_t, 256> reversed = [] {
    std::array<uint8_t, 256> table{};
    for (size_t byte = 0; byte < table.size(); ++byte) {
        for (size_t bit = 0; bit < 8; ++bit) table[byte] |= static_cast<uint8_t>(((byte >> bit) & 1) << (7 - bit));
    }
    return table;
}();

// Eight doubled FM cells, the first in the most significant bit, as four FM
// cells: a transition falls in one of the two halves of an FM cell.
constexpr std::array<uint8_t, 256> halved = [] {
    std::array<uint8_t, 256> table{};
    for (size_t byte = 0; byte < table.size(); ++byte) {
        for (size_t pair = 0; pair < 4; ++pair) {
            const size_t halves = (byte >> (6 - 2 * pair)) & 3;
            table[byte] |= static_cast<uint8_t>((halves != 0 ? 1 : 0) << (3 - pair));
        }
    }
    return table;
}();

// The cells of one side in time order, 64 a word, the first in the least
// significant bit, as an HFE byte holds them. The words are kept from side
// to side; those past `count` in the last one in use are 0.
struct SideCells {
    std::vector<uint64_t> words;
    size_t count = 0;

    std::span<const uint64_t> inUse() const { return std::span(words).first((count + 63) / 64); }
    // Eight cells from cell `8 * i` on, the first in the most significant bit.
    uint8_t byte(size_t i) const { return reversed[static_cast<uint8_t>(words[i / 8] >> (8 * (i % 8)))]; }
};

// Fills words made ready for every cell it is given: a local object, its
// state stays in registers.
class CellWriter {
public:
    explicit CellWriter(uint64_t* out) : out_(out) {}

    // `count` cells (at most 64), the first in the least significant bit;
    // `cells` holds no others.
    void append(uint64_t cells, unsigned count)
    {
        pending_ |= cells << used_;
        count_ += count;
        if (used_ + count < 64) {
            used_ += count;
            return;
        }
        *out_++ = pending_;
        pending_ = (cells >> 1) >> (63 - used_);  // what did not fit; none when the word was empty
        used_ = used_ + count - 64;
    }

    // 64 cells, most often where a word starts.
    void appendWord(uint64_t cells)
    {
        if (used_ != 0) return append(cells, 64);
        *out_++ = cells;
        count_ += 64;
    }

    // The cells written.
    size_t close()
    {
        if (used_ > 0) *out_ = pending_;
        return count_;
    }

private:
    uint64_t* out_;
    uint64_t pending_ = 0;
    unsigned used_ = 0;
    size_t count_ = 0;
};

uint64_t littleEndian64(const uint8_t* bytes)
{
    uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    return word;
}

// Whether one of eight HFE bytes may be an opcode: every opcode's first
// four cells are set.
bool mayHoldOpcode(uint64_t word)
{
    const uint64_t notF = (word & 0x0F0F0F0F0F0F0F0F) ^ 0x0F0F0F0F0F0F0F0F;
    return ((notF - 0x0101010101010101) & ~notF & 0x8080808080808080) != 0;
}

void readSide(std::span<const uint8_t> image, size_t start, size_t sideBytes, unsigned side, bool v3, SideCells& cells)
{
    const size_t mostWords = sideBytes / 8 + 1;
    if (cells.words.size() < mostWords) cells.words.resize(mostWords);
    CellWriter writer(cells.words.data());
    // What the byte after an opcode is.
    enum class Next { cells, ignored, skipCount } next = Next::cells;
    size_t skip = 0;
    for (size_t from = 0; from < sideBytes; from += sideChunk) {
        const uint8_t* chunk = &image[start + from / sideChunk * blockBytes + side * sideChunk];
        const size_t length = std::min(sideChunk, sideBytes - from);
        for (size_t i = 0; i < length; ++i) {
            // Eight bytes at once where none is an opcode: a chunk holds 32 such.
            while (i % 8 == 0 && i + 8 <= length && skip == 0 && next == Next::cells) {
                const uint64_t word = littleEndian64(chunk + i);
                if (v3 && mayHoldOpcode(word)) break;
                writer.appendWord(word);
                i += 8;
            }
            if (i >= length) break;
            const uint8_t byte = chunk[i];
            const uint8_t op = reversed[byte];
            if (next == Next::ignored) {
                next = Next::cells;
            } else if (next == Next::skipCount) {
                skip = std::min<size_t>(op <= 8 ? op : byte, 8);
                next = Next::cells;
            } else if (v3 && op >= opNoOp && op <= opWeakByte) {
                if (op == opBitRate) {
                    next = Next::ignored;
                } else if (op == opSkipBits) {
                    next = Next::skipCount;
                } else if (op == opWeakByte) {
                    writer.append(0, 8);  // no read of them gives a good CRC
                }
            } else {
                writer.append(byte >> skip, static_cast<unsigned>(8 - skip));
                skip = 0;
            }
        }
    }
    cells.count = writer.close();
}

TrackPass decodeCells(const SideCells& cells, CellEncoding encoding, bool doubledFm)
{
    if (encoding == CellEncoding::mfm) return scanMfmFields(cells.inUse(), cells.count);
    CellDecoder decoder(encoding);
    const size_t whole = cells.count / 8;
    const auto rest = static_cast<unsigned>(cells.count % 8);
    if (doubledFm) {
        size_t i = 0;
        for (; i + 1 < whole; i += 2) {
            decoder.pushCells(unsigned{halved[cells.byte(i)]} << 4 | halved[cells.byte(i + 1)], 8);
        }
        // What is left: a whole byte or none, then a byte cut short; an odd
        // cell at the end has no other half.
        const auto pairs = static_cast<unsigned>(((whole - i) * 8 + rest) / 2);
        unsigned tail = 0;
        unsigned tailCount = 0;
        for (; i < whole + (rest > 0 ? 1 : 0); ++i, tailCount += 4) tail = tail << 4 | halved[cells.byte(i)];
        if (pairs > 0) decoder.pushCells(tail >> (tailCount - pairs), pairs);
    } else {
        for (size_t i = 0; i < whole; ++i) decoder.pushCells(cells.byte(i), 8);
        if (rest > 0) decoder.pushCells(cells.byte(whole) >> (8 - rest), rest);
    }
    return decoder.finish();
}

// The encoding the header names is tried first, the other when it finds nothing.
Track decodeSide(const SideCells& cells, bool fmFirst, bool doubledFm)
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
    SideCells cells;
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
            readSide(image, start, sideBytes, side, h.v3, cells);
            disk.track(static_cast<int>(cylinder), static_cast<int>(side)) = decodeSide(cells, fm, doubledFm);
        }
    }
    return LoadedImage(std::move(disk));
}

}  // namespace pc
