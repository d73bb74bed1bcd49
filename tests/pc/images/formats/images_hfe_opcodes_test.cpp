// HFE v3 opcodes among a track's cells, at every place in the eight-byte
// groups the loader takes at once and across the 256-byte halves of a
// block: the loader must read the cells the opcodes stand for, no more and
// no fewer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "pc/images/flux/cell_decoder.h"
#include "pc/images/flux/mfm_field_scanner.h"
#include "pc/images/formats/hfe_writer.h"
#include "pc/images/formats/image_format.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Cells = std::vector<uint8_t>;  // one cell a byte, 0 or 1

constexpr size_t blockBytes = 512;
constexpr size_t sideChunk = 256;

unsigned get16(const Bytes& b, size_t at) { return b[at] | unsigned{b[at + 1]} << 8; }

void put16(Bytes& b, size_t at, size_t value)
{
    b[at] = static_cast<uint8_t>(value);
    b[at + 1] = static_cast<uint8_t>(value >> 8);
}

uint8_t reversed(uint8_t byte)
{
    uint8_t out = 0;
    for (int bit = 0; bit < 8; ++bit) out = static_cast<uint8_t>(out | ((byte >> bit) & 1) << (7 - bit));
    return out;
}

// Where byte `i` of a side lies in a track from `start`: blocks of 256
// bytes of side 0, then 256 of side 1.
size_t placeOf(size_t start, unsigned side, size_t i)
{
    return start + i / sideChunk * blockBytes + side * sideChunk + i % sideChunk;
}

// The bytes of one side of one cylinder.
Bytes sideBytes(const Bytes& image, unsigned cylinder, unsigned side)
{
    const size_t start = size_t{get16(image, blockBytes + 4 * cylinder)} * blockBytes;
    const size_t length = get16(image, blockBytes + 4 * cylinder + 2) / 2;
    Bytes out;
    for (size_t i = 0; i < length; ++i) out.push_back(image[placeOf(start, side, i)]);
    return out;
}

// The cells bytes hold, the first in each byte's least significant bit.
Cells cellsOf(const Bytes& bytes)
{
    Cells cells;
    for (uint8_t byte : bytes) {
        for (int bit = 0; bit < 8; ++bit) cells.push_back((byte >> bit) & 1);
    }
    return cells;
}

// A side's cells written again with opcodes every 29 bytes, in turn: no
// operation, the index, a bit rate, a skip of 1 to 7 cells given both ways
// the count may be written, and twice a weak byte. `model` gets the
// cells the bytes stand for.
Bytes withOpcodes(const Cells& cells, Cells& model)
{
    Bytes out;
    size_t next = 0;
    const auto cellsByte = [&](unsigned junk) {
        // Cells to skip, never four set, which would make an opcode of the byte.
        uint8_t byte = static_cast<uint8_t>(0xAA & ((1U << junk) - 1));
        for (unsigned bit = junk; bit < 8; ++bit) {
            const uint8_t cell = next < cells.size() ? cells[next++] : 0;
            byte = static_cast<uint8_t>(byte | cell << bit);
            model.push_back(cell);
        }
        out.push_back(byte);
    };
    unsigned turn = 0;
    while (next < cells.size()) {
        if (out.size() % 29 != 5) {
            cellsByte(0);
            continue;
        }
        switch (turn++ % 7) {
        case 0: out.push_back(reversed(0xF0)); break;
        case 1: out.push_back(reversed(0xF1)); break;
        case 2:
            out.push_back(reversed(0xF2));
            out.push_back(turn / 7 % 2 == 0 ? 0x40 : reversed(0xF4));  // the rate, neither cells nor an opcode
            break;
        case 3:
        case 4: {
            const auto skip = static_cast<uint8_t>(1 + turn / 7 % 7);
            out.push_back(reversed(0xF3));
            out.push_back(turn % 7 == 4 ? skip : reversed(skip));
            cellsByte(skip);
            break;
        }
        case 5:
            if (turn / 7 == 20 || turn / 7 == 40) {
                out.push_back(reversed(0xF4));
                model.insert(model.end(), 8, 0);
            }
            break;
        default: cellsByte(0); break;
        }
    }
    return out;
}

// The image with every side of every track written again with opcodes.
Bytes v3WithOpcodes(const Bytes& v1, unsigned tracks, unsigned sides, std::vector<Cells>& models)
{
    Bytes image(v1.begin(), v1.begin() + 2 * blockBytes);
    std::memcpy(image.data(), "HXCHFEV3", 8);
    for (unsigned cylinder = 0; cylinder < tracks; ++cylinder) {
        std::vector<Bytes> data;
        for (unsigned side = 0; side < sides; ++side) {
            models.emplace_back();
            data.push_back(withOpcodes(cellsOf(sideBytes(v1, cylinder, side)), models.back()));
        }
        size_t length = 0;
        for (const Bytes& d : data) length = std::max(length, d.size());
        const size_t start = image.size();
        put16(image, blockBytes + 4 * cylinder, start / blockBytes);
        put16(image, blockBytes + 4 * cylinder + 2, 2 * length);
        image.resize(start + (length + sideChunk - 1) / sideChunk * blockBytes, reversed(0xF0));
        for (unsigned side = 0; side < sides; ++side) {
            for (size_t i = 0; i < data[side].size(); ++i) image[placeOf(start, side, i)] = data[side][i];
        }
    }
    return image;
}

pc::Track scanned(const Cells& cells)
{
    std::vector<uint64_t> words((cells.size() + 63) / 64);
    for (size_t i = 0; i < cells.size(); ++i) words[i / 64] |= uint64_t{cells[i]} << (i % 64);
    pc::Track track;
    pc::addPass(track, pc::scanMfmFields(words, cells.size()));
    return track;
}

TEST(HfeOpcodes, standForTheCellsTheySay)
{
    constexpr unsigned tracks = 3;
    constexpr unsigned sides = 2;
    pc::DiskSides disk(sides);
    for (unsigned side = 0; side < sides; ++side) {
        for (size_t i = 0; i < size_t{tracks} * 18 * 256; ++i) disk[side].push_back(static_cast<uint8_t>(i * 5 + side));
    }
    pc::HfeOptions options;
    options.tracks.interleave = 4;
    std::vector<Cells> models;
    const Bytes image = v3WithOpcodes(pc::writeHfe(disk, options), tracks, sides, models);

    std::string error;
    const std::optional<pc::LoadedImage> loaded = pc::loadImage(image, "d.hfe", error);
    ASSERT_TRUE(loaded) << error;
    size_t good = 0;
    size_t spoilt = 0;
    for (unsigned cylinder = 0; cylinder < tracks; ++cylinder) {
        for (unsigned side = 0; side < sides; ++side) {
            const pc::Track expected = scanned(models[cylinder * sides + side]);
            const pc::Track* track = loaded->disk.track(static_cast<int>(cylinder), static_cast<int>(side));
            ASSERT_NE(track, nullptr);
            const std::string where = "cylinder " + std::to_string(cylinder) + " side " + std::to_string(side);
            ASSERT_EQ(track->sectors.size(), expected.sectors.size()) << where;
            for (size_t i = 0; i < expected.sectors.size(); ++i) {
                EXPECT_EQ(track->sectors[i].id, expected.sectors[i].id) << where;
                EXPECT_EQ(track->sectors[i].readStatus, expected.sectors[i].readStatus) << where;
                EXPECT_EQ(track->sectors[i].data, expected.sectors[i].data) << where;
                (expected.sectors[i].readStatus == pc::sector_status::good ? good : spoilt) += 1;
            }
        }
    }
    // The weak bytes spoil some sectors, and only those.
    EXPECT_GT(spoilt, 0u);
    EXPECT_GT(good, 4 * spoilt);
}

}  // namespace
