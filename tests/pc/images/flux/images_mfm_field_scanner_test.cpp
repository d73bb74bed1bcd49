// The field scanner against the cell decoder it stands in for: the same
// cells must give the same pass, sector by sector and field by field, at
// every alignment of the cells to the scanner's words, with the clock
// checked and without.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "pc/images/flux/cell_decoder.h"
#include "pc/images/flux/mfm_field_scanner.h"
#include "pc/images/flux/track_cells.h"
#include "pc/images/model/crc.h"
#include "pc/images/model/field_marks.h"
#include "support/flux_patterns.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Cells = std::vector<uint8_t>;  // one cell a byte, 0 or 1

// Cells as an MFM controller writes them: a clock cell set only between
// two data cells that are not.
class MfmWriter {
public:
    void byte(uint8_t value)
    {
        for (int bit = 7; bit >= 0; --bit) {
            const bool data = (value >> bit) & 1;
            cells.push_back(!(previous_ || data) ? 1 : 0);
            cells.push_back(data ? 1 : 0);
            previous_ = data;
        }
    }
    void bytes(size_t count, uint8_t value)
    {
        for (size_t i = 0; i < count; ++i) byte(value);
    }
    void sync(int count = 3)
    {
        for (int s = 0; s < count; ++s) {
            for (int bit = 15; bit >= 0; --bit) cells.push_back((0x4489 >> bit) & 1);
        }
        previous_ = true;
    }
    // Sync bytes, then the field and its CRC, spoilt when `goodCrc` is false.
    void field(const Bytes& content, bool goodCrc = true)
    {
        sync();
        fieldStart_ = cells.size();
        uint16_t crc = pc::crcInitial;
        for (int s = 0; s < 3; ++s) crc = pc::crcCcitt(pc::mfmSyncByte, crc);
        crc = pc::crcCcitt(content, crc);
        if (!goodCrc) crc ^= 0x0100;
        for (uint8_t b : content) byte(b);
        byte(static_cast<uint8_t>(crc >> 8));
        byte(static_cast<uint8_t>(crc));
    }
    void id(uint8_t sector, uint8_t sizeCode = 1, bool goodCrc = true)
    {
        field({pc::idMark, 5, 0, sector, sizeCode}, goodCrc);
    }
    void data(size_t count, uint8_t mark = pc::dataMark, bool goodCrc = true)
    {
        Bytes content{mark};
        for (size_t i = 0; i < count; ++i) content.push_back(static_cast<uint8_t>(i * 13 + count));
        field(content, goodCrc);
    }
    // What comes between fields: filler, then the zeros a sync follows.
    void gap(size_t filler = 22)
    {
        bytes(filler, 0x4E);
        bytes(12, 0x00);
    }
    void sector(uint8_t id, uint8_t sizeCode = 1)
    {
        gap();
        this->id(id, sizeCode);
        gap();
        data(pc::sectorDataBytes(sizeCode));
    }

    // Turns over the clock cells before the given data bits of the last
    // field, counted from the first after its mark: data and CRC stay whole.
    void breakClock(const std::vector<size_t>& bits)
    {
        for (size_t bit : bits) {
            const size_t at = fieldStart_ + 16 + 2 * bit;
            if (at < cells.size()) cells[at] ^= 1;
        }
    }

    Cells cells;

private:
    bool previous_ = false;
    size_t fieldStart_ = 0;
};

// The cells as the scanner takes them, the first in the least significant
// bit; what follows them in their last words is the cells of a whole
// sector, which the scanner must not read.
std::vector<uint64_t> words(const Cells& cells)
{
    MfmWriter junk;
    junk.sector(99);
    Cells all = cells;
    all.insert(all.end(), junk.cells.begin(), junk.cells.end());
    std::vector<uint64_t> out((all.size() + 63) / 64);
    for (size_t i = 0; i < all.size(); ++i) out[i / 64] |= uint64_t{all[i]} << (i % 64);
    return out;
}

pc::TrackPass referencePass(const Cells& cells, bool strictClock)
{
    pc::CellDecoder decoder(pc::CellEncoding::mfm, strictClock);
    for (uint8_t cell : cells) decoder.push(cell != 0);
    return decoder.finish();
}

pc::TrackPass scannedPass(const Cells& cells, bool strictClock)
{
    return pc::scanMfmFields(words(cells), cells.size(), strictClock);
}

void expectSamePass(const pc::TrackPass& scanned, const pc::TrackPass& reference, const std::string& where)
{
    EXPECT_EQ(scanned.doubtful, reference.doubtful) << where;
    ASSERT_EQ(scanned.sectors.size(), reference.sectors.size()) << where;
    for (size_t i = 0; i < reference.sectors.size(); ++i) {
        const pc::Sector& s = scanned.sectors[i];
        const pc::Sector& r = reference.sectors[i];
        const std::string at = where + ", sector " + std::to_string(i);
        EXPECT_EQ(s.cylinder, r.cylinder) << at;
        EXPECT_EQ(s.head, r.head) << at;
        EXPECT_EQ(s.id, r.id) << at;
        EXPECT_EQ(s.sizeCode, r.sizeCode) << at;
        EXPECT_EQ(s.readStatus, r.readStatus) << at;
        EXPECT_EQ(s.singleDensity, r.singleDensity) << at;
        EXPECT_EQ(s.data, r.data) << at;
        EXPECT_EQ(s.revolution, r.revolution) << at;
    }
}

// Both passes of the cells, in both modes.
void expectSamePasses(const Cells& cells, const std::string& where)
{
    for (const bool strict : {false, true}) {
        expectSamePass(scannedPass(cells, strict), referencePass(cells, strict),
                       where + (strict ? ", clock checked" : ""));
    }
}

// The sector IDs and read statuses of a pass, e.g. "1:0 2:2 doubtful".
std::string summary(const pc::TrackPass& pass)
{
    std::string out;
    for (const pc::Sector& s : pass.sectors) {
        out += (out.empty() ? "" : " ") + std::to_string(s.id) + ":" + std::to_string(s.readStatus);
    }
    return pass.doubtful ? out + (out.empty() ? "" : " ") + "doubtful" : out;
}

// The cells with `shift` zero cells before them: each field lands at
// another place in the words.
Cells shifted(const Cells& cells, size_t shift)
{
    Cells out(shift, 0);
    out.insert(out.end(), cells.begin(), cells.end());
    return out;
}

Cells realTrack(const std::vector<pc::SectorDamage>& damage = {})
{
    return pc::trackCells(testing_support::patternDisk(), 3, 0, {false, 4, damage});
}

struct TrackCase {
    const char* name;
    std::function<Cells()> cells;
    // What the cell decoder makes of it: that the case shows what it says.
    std::string expected;
    // The same with the clock checked, where that differs.
    const char* expectedStrict = nullptr;
};

void PrintTo(const TrackCase& c, std::ostream* os) { *os << c.name; }

class ScannerMatchesDecoder : public ::testing::TestWithParam<TrackCase> {};

TEST_P(ScannerMatchesDecoder, atEveryAlignment)
{
    const TrackCase& c = GetParam();
    const Cells cells = c.cells();
    if (!c.expected.empty()) {
        ASSERT_EQ(summary(referencePass(cells, false)), c.expected);
        ASSERT_EQ(summary(referencePass(cells, true)), c.expectedStrict ? c.expectedStrict : c.expected);
    }
    for (size_t shift = 0; shift < 64; ++shift) {
        expectSamePasses(shifted(cells, shift), "shift " + std::to_string(shift));
        if (HasFailure()) return;
    }
}

Cells written(const std::function<void(MfmWriter&)>& write)
{
    MfmWriter w;
    write(w);
    return w.cells;
}

// A data field `gapBytes` of filler after its ID field (and its sync bytes).
Cells dataAfter(size_t gapBytes)
{
    return written([&](MfmWriter& w) {
        w.gap();
        w.id(1);
        w.bytes(gapBytes, 0x4E);
        w.data(256);
        w.gap();
    });
}

// One sector whose data field's clock is broken before the given data bits
// (2,064 of them: 256 bytes and the CRC) or, with `inId`, its ID field's.
Cells clockBroken(const std::vector<size_t>& bits, bool inId = false)
{
    return written([&](MfmWriter& w) {
        w.gap();
        w.id(1);
        if (inId) w.breakClock(bits);
        w.gap();
        w.data(256);
        if (!inId) w.breakClock(bits);
        w.gap();
    });
}

Cells cut(Cells cells, size_t keep)
{
    cells.resize(keep);
    return cells;
}

INSTANTIATE_TEST_SUITE_P(
    , ScannerMatchesDecoder,
    ::testing::Values(TrackCase{"cleanTrack", [] { return realTrack(); }, ""},
                      TrackCase{"damagedTrack",
                                [] {
                                    using F = pc::SectorFault;
                                    return realTrack({{3, 0, 2, F::badDataCrc},
                                                      {3, 0, 5, F::badIdCrc},
                                                      {3, 0, 9, F::noDataMark},
                                                      {3, 0, 11, F::missing},
                                                      {3, 0, 14, F::deletedData}});
                                },
                                ""},
                      TrackCase{"shorterThanASector", [] { return cut(realTrack(), 3000); }, ""},
                      TrackCase{"dataFieldCutShort",
                                [] {
                                    const Cells whole = written([](MfmWriter& w) { w.sector(1); });
                                    return cut(whole, whole.size() - 40);
                                },
                                "1:16 doubtful"},
                      TrackCase{"idFieldCutShort",
                                [] {
                                    const Cells whole = written([](MfmWriter& w) {
                                        w.sector(1);
                                        w.gap();
                                        w.id(2);
                                    });
                                    return cut(whole, whole.size() - 20);
                                },
                                "1:0 doubtful"},
                      TrackCase{"idFieldsWithoutData",
                                [] {
                                    return written([](MfmWriter& w) {
                                        w.gap();
                                        w.id(1);
                                        w.gap();
                                        w.id(2);
                                        w.gap();
                                        w.data(256);
                                        w.gap();
                                        w.id(3);
                                    });
                                },
                                "1:2 2:0 3:2"},
                      TrackCase{"badIdCrcBetweenAnIdAndItsData",
                                [] {
                                    return written([](MfmWriter& w) {
                                        w.gap();
                                        w.id(1);
                                        w.gap(2);
                                        w.id(2, 1, false);
                                        w.bytes(2, 0x4E);
                                        w.data(256);
                                    });
                                },
                                "1:0 doubtful"},
                      TrackCase{"dataWithoutAnId",
                                [] {
                                    return written([](MfmWriter& w) {
                                        w.gap();
                                        w.data(256);
                                        w.sector(2);
                                    });
                                },
                                "2:0 doubtful"},
                      TrackCase{"badAndDeletedData",
                                [] {
                                    return written([](MfmWriter& w) {
                                        w.gap();
                                        w.id(1);
                                        w.gap();
                                        w.data(256, pc::dataMark, false);
                                        w.gap();
                                        w.id(2);
                                        w.gap();
                                        w.data(256, pc::deletedDataMark);
                                    });
                                },
                                "1:16 2:4"},
                      // The window ends 44 bytes after the ID field: its sync bytes and 41 of filler.
                      TrackCase{"dataAtTheEndOfTheWindow", [] { return dataAfter(41); }, "1:0"},
                      TrackCase{"dataJustPastTheWindow", [] { return dataAfter(42); }, "1:2 doubtful"},
                      TrackCase{"fourClockBreaks",
                                [] {
                                    return clockBroken({0, 700, 701, 2063});
                                },
                                "1:0"},
                      TrackCase{"fiveClockBreaks",
                                [] {
                                    return clockBroken({0, 700, 701, 1500, 2063});
                                },
                                "1:0", "1:16"},
                      TrackCase{"clockBreaksInTheCrc",
                                [] {
                                    return clockBroken({2048, 2050, 2052, 2055, 2060});
                                },
                                "1:0", "1:16"},
                      // The ID field goes unread, and its data field has no ID.
                      TrackCase{"clockBreaksInAnIdField",
                                [] {
                                    return clockBroken({0, 9, 17, 30, 47}, true);
                                },
                                "1:0", "doubtful"},
                      TrackCase{"everySectorSize",
                                [] {
                                    return written([](MfmWriter& w) {
                                        for (uint8_t size : {0, 1, 2, 3, 0x82, 0xFF}) w.sector(size, size);
                                    });
                                },
                                "0:0 1:0 2:0 3:0 130:0 255:0"},
                      TrackCase{"syncsWithoutAMark",
                                [] {
                                    return written([](MfmWriter& w) {
                                        w.gap();
                                        w.sync();
                                        w.byte(0x55);
                                        w.sync(7);
                                        w.byte(0xFE);  // an ID field with no ID in it
                                        w.sector(1);
                                        w.gap();
                                        w.sync();
                                    });
                                },
                                "1:0 doubtful"},
                      TrackCase{"syncAtTheFirstCell",
                                [] {
                                    // The zero a sync starts with is what the shift register starts with.
                                    const Cells cells = written([](MfmWriter& w) {
                                        w.id(1);
                                        w.gap();
                                        w.data(256);
                                    });
                                    return Cells(cells.begin() + 1, cells.end());
                                },
                                "1:0"},
                      TrackCase{"noise",
                                [] {
                                    std::mt19937 random(23);
                                    Cells cells(100000);
                                    for (uint8_t& cell : cells) cell = random() % 3 == 0 ? 1 : 0;
                                    return cells;
                                },
                                ""},
                      TrackCase{"empty", [] { return Cells{}; }, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Sync bytes with one cell turned over are no sync: the ID field after
// them goes unread, and the data field after it has no ID.
TEST(ScannerMatchesDecoderOnBrokenSyncs, everyCellOfTheSyncCounts)
{
    for (size_t cell = 0; cell < 16; ++cell) {
        MfmWriter w;
        w.gap();
        const size_t syncs = w.cells.size();
        w.id(1);
        for (size_t s = 0; s < 3; ++s) w.cells[syncs + 16 * s + cell] ^= 1;
        w.gap();
        w.data(256);
        w.sector(2);
        const std::string where = "cell " + std::to_string(cell);
        ASSERT_EQ(summary(referencePass(w.cells, false)), "2:0 doubtful") << where;
        for (size_t shift : {0, 1, 17, 63})
            expectSamePasses(shifted(w.cells, shift), where + ", shift " + std::to_string(shift));
    }
}

// Tracks of random pieces: fields whole, spoilt or cut off, syncs before
// stray bytes, sectors of every size, noise, clock cells turned over in a
// field and single cells turned over anywhere.
Cells randomTrack(std::mt19937& random)
{
    MfmWriter w;
    const auto pick = [&](unsigned n) { return static_cast<unsigned>(random() % n); };
    const unsigned pieces = 1 + pick(30);
    for (unsigned p = 0; p < pieces; ++p) {
        switch (pick(10)) {
        case 0: w.gap(pick(60)); break;
        case 1: w.id(static_cast<uint8_t>(pick(20)), static_cast<uint8_t>(pick(256)), pick(4) != 0); break;
        case 2: w.data(pc::sectorDataBytes(static_cast<uint8_t>(pick(4))), pc::dataMark, pick(4) != 0); break;
        case 3: w.data(256, pick(2) != 0 ? pc::deletedDataMark : pc::dataMark); break;
        case 4: w.sector(static_cast<uint8_t>(pick(20)), static_cast<uint8_t>(pick(4))); break;
        case 5:
            w.sync(1 + static_cast<int>(pick(4)));
            w.byte(static_cast<uint8_t>(random()));
            break;
        case 6:
            for (unsigned i = pick(400); i > 0; --i) w.byte(static_cast<uint8_t>(random()));
            break;
        case 7:
            for (unsigned i = pick(300); i > 0; --i) w.cells.push_back(static_cast<uint8_t>(pick(2)));
            break;
        case 8: {
            std::vector<size_t> bits(1 + pick(7));
            for (size_t& bit : bits) bit = pick(60);
            w.breakClock(bits);
            break;
        }
        default:
            if (!w.cells.empty()) w.cells[pick(static_cast<unsigned>(w.cells.size()))] ^= 1;
            break;
        }
    }
    if (pick(3) == 0 && !w.cells.empty()) w.cells.resize(pick(static_cast<unsigned>(w.cells.size())));
    return w.cells;
}

TEST(ScannerMatchesDecoderOnRandomTracks, manySeeds)
{
    for (unsigned seed = 0; seed < 1500; ++seed) {
        std::mt19937 random(seed);
        const Cells cells = shifted(randomTrack(random), random() % 64);
        expectSamePasses(cells, "seed " + std::to_string(seed));
        if (HasFailure()) return;
    }
}

// A whole track with cells turned over here and there, as a worn disk
// might give.
TEST(ScannerMatchesDecoderOnRandomTracks, realTracksWithFlippedCells)
{
    const Cells clean = realTrack();
    for (unsigned seed = 0; seed < 60; ++seed) {
        std::mt19937 random(seed);
        Cells cells = clean;
        for (unsigned flips = 1 + random() % 40; flips > 0; --flips) cells[random() % cells.size()] ^= 1;
        expectSamePasses(cells, "seed " + std::to_string(seed));
        if (HasFailure()) return;
    }
}

}  // namespace
