// Granule chains and directory entry decoding.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "coco_disk_builder.h"
#include "cocofs/dir_entry.h"
#include "cocofs/disk_layout.h"
#include "cocofs/entry_damage.h"
#include "cocofs/granule_chain.h"
#include "platform/bios.h"
#include "support/test_machine.h"

namespace {

// Drives the decoder without a disk: setTable writes the granule table the decoder follows, and
// decode turns a 32-byte entry into its chain, tally and size. machine_ is built before the
// constructor body starts to write the table.
class CocoLayout : public ::testing::Test {
protected:
    CocoLayout() : machine_(testing_support::configWithDisk(std::nullopt))
    {
        for (int g = 0; g < 256; ++g) setTable(g, 0xFF);
    }

    static void setTable(int granule, uint8_t value)
    {
        platform::pokeByte(granuleTable + static_cast<uint32_t>(granule), value);
    }

    static std::vector<uint8_t> chainBytes(const uint8_t* chain)
    {
        // Up to and including the 0 byte that follows the terminal value.
        std::vector<uint8_t> bytes;
        for (int i = 0; i < granuleChainSize; ++i) {
            bytes.push_back(chain[i]);
            // A 0 is also granule 0, so it ends the chain only after a byte that is no granule
            // number, as after C3h in 5, 12, C3h, 0. i > 0 keeps chain[i - 1] in range. isGranule
            // goes by the current track count, so call this under the same useDiskTracks as the
            // decoding.
            if (chain[i] == 0 && i > 0 && isGranule(chain[i - 1]) == 0) break;
        }
        return bytes;
    }

    DecodedEntry decode(const std::array<uint8_t, 32>& entry)
    {
        DecodedEntry decoded{};
        decodeDirEntry(entry.data(), decoded);
        return decoded;
    }

    testing_support::TestMachine machine_;
};

TEST_F(CocoLayout, workedExample)
{
    // Granule 5 leads to 12, whose C3h means last granule with 3 sectors. The tally is 9 for each
    // of the two granules plus 3, so 21. That is 12 sectors, 11 of them full: 11 * 256 + 128 =
    // 2944, or (21 - 10) * 256 + 128.
    setTable(5, 12);
    setTable(12, 0xC3);
    DecodedEntry d = decode(mkdisk::makeEntry("PROG", "BAS", 5, 128));
    EXPECT_EQ(chainBytes(d.chain), (std::vector<uint8_t>{5, 12, 0xC3, 0}));
    EXPECT_EQ(d.granuleTally, 21);
    EXPECT_EQ(d.lastSectorBytes, 128);
    EXPECT_EQ(d.fileSize, 2944);
}

struct SizeCase {
    const char* name;
    uint8_t terminal;
    uint16_t lastSectorBytes;
    int16_t tally;
    int32_t size;
};

// Test names show the case, not its bytes.
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class SingleGranuleSizes : public CocoLayout, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(SingleGranuleSizes, followTheSizeRule)
{
    const SizeCase& c = GetParam();
    setTable(7, c.terminal);
    DecodedEntry d = decode(mkdisk::makeEntry("F", "DAT", 7, c.lastSectorBytes));
    EXPECT_EQ(chainBytes(d.chain), (std::vector<uint8_t>{7, c.terminal, 0}));
    EXPECT_EQ(d.granuleTally, c.tally);
    EXPECT_EQ(d.fileSize, c.size);
}

// By the rule (tally - 10) * 256 + last bytes: C3h with 100 gives 9 + 3 = 12 and 2 * 256 + 100 =
// 612. C0h gives 9, which would make -256, and the expected size is 0. E3h counts with its low six
// bits, 35, so the tally is 44 and the size 34 * 256 + 1 = 8705.
INSTANTIATE_TEST_SUITE_P(, SingleGranuleSizes,
                         ::testing::Values(SizeCase{"oneSectorEmpty", 0xC1, 0, 10, 0},
                                           SizeCase{"fullGranule", 0xC9, 256, 18, 2304},
                                           SizeCase{"threeSectors", 0xC3, 100, 12, 612},
                                           // Disk BASIC's empty file: no sectors in use.
                                           SizeCase{"noSectorsIsEmptyNotNegative", 0xC0, 0, 9, 0},
                                           SizeCase{"sixBitCount", 0xE3, 1, 44, 8705}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CocoLayout, allSixtyEightGranulesFillTheChain)
{
    for (int g = 0; g < 67; ++g) setTable(g, static_cast<uint8_t>(g + 1));
    setTable(67, 0xC9);
    DecodedEntry d = decode(mkdisk::makeEntry("BIG", "BIN", 0, 256));
    for (int g = 0; g < 68; ++g) EXPECT_EQ(d.chain[g], g);
    EXPECT_EQ(d.chain[68], 0xC9);
    EXPECT_EQ(d.chain[69], 0);
    EXPECT_EQ(d.granuleTally, 68 * 9 + 9);
    EXPECT_EQ(chainIsEnded(d.chain), 1);
}

TEST_F(CocoLayout, aCycleStopsAtTheDisksGranuleCountUnended)
{
    // Tracks, and the chain's last byte: one number for each granule, then 0.
    const std::pair<int, int> disks[] = {{35, 69}, {40, 79}, {80, granuleChainSize - 1}};
    // 3 and 4 point at each other. The numbers alternate from index 0, so an even index holds 3,
    // such as 68 on 35 tracks. The track count alone stops the walk; 35 tracks hold 68 granules,
    // two on each track but the directory's.
    setTable(3, 4);
    setTable(4, 3);
    for (const auto& [tracks, lastByte] : disks) {
        useDiskTracks(tracks);
        // 8 bytes more than a chain needs, filled with EEh, so that one write too far is seen and
        // does no harm.
        uint8_t chain[granuleChainSize + 8];
        std::fill(std::begin(chain), std::end(chain), 0xEE);
        buildGranuleChain(3, chain);
        EXPECT_EQ(chain[lastByte - 1], 3 + (lastByte - 1) % 2) << tracks << " tracks";
        EXPECT_EQ(chain[lastByte], 0) << tracks << " tracks";
        EXPECT_EQ(chain[lastByte + 1], 0xEE) << tracks << " tracks: wrote past the chain";
        EXPECT_EQ(chainIsEnded(chain), 0) << tracks << " tracks";
    }
}

// Granules 68 to 157 exist only on 40 and 80 tracks; there a value from 44h
// up is a granule or damage, never a short last granule.
TEST_F(CocoLayout, granulesBeyondSixtySevenFollowTheDisksTracks)
{
    // 157 is the highest granule of 80 tracks: 79 * 2 - 1. With fewer tracks, the first number out
    // of range is stored and ends the chain: 157 on 40 tracks, 68 on 35.
    setTable(67, 68);
    setTable(68, 157);
    setTable(157, 0xC2);
    const std::array<uint8_t, 32> entry = mkdisk::makeEntry("LONG", "DAT", 67, 10);
    useDiskTracks(80);
    DecodedEntry d = decode(entry);
    EXPECT_EQ(chainBytes(d.chain), (std::vector<uint8_t>{67, 68, 157, 0xC2, 0}));
    EXPECT_EQ(entryIsDamaged(d.chain, d.lastSectorBytes), 0);
    useDiskTracks(40);
    d = decode(entry);
    EXPECT_EQ(chainBytes(d.chain), (std::vector<uint8_t>{67, 68, 157, 0}));
    EXPECT_EQ(entryIsDamaged(d.chain, d.lastSectorBytes), 1) << "157 is no granule of 40 tracks";
    useDiskTracks(35);
    d = decode(entry);
    EXPECT_EQ(chainBytes(d.chain), (std::vector<uint8_t>{67, 68, 0}));
    EXPECT_EQ(entryIsDamaged(d.chain, d.lastSectorBytes), 1) << "44h is no last granule of 4 sectors";
}

TEST_F(CocoLayout, firstGranuleAboveTheLastGivesNoGranuleNumber)
{
    // 50h is 80, above 67, so it stands in the chain as the terminal value. Its low six bits give
    // the tally 10h with no 9 added for a granule.
    DecodedEntry d = decode(mkdisk::makeEntry("ODD", "BIN", 0x50, 0));
    EXPECT_EQ(chainBytes(d.chain), (std::vector<uint8_t>{0x50, 0}));
    EXPECT_EQ(d.granuleTally, 0x10);
    EXPECT_EQ(d.fileSize, (0x10 - 10) * 256);
}

TEST_F(CocoLayout, lastSectorBytesAreBigEndian)
{
    setTable(0, 0xC2);
    DecodedEntry d = decode(mkdisk::makeEntry("X", "Y", 0, 0x0100));
    EXPECT_EQ(d.lastSectorBytes, 256);
    EXPECT_EQ(d.fileSize, 512);
}

struct NameCase {
    const char* label;
    std::array<uint8_t, 8> name;
    std::array<uint8_t, 3> extension;
    const char* expectedName;
    const char* expectedExtension;
};

TEST_F(CocoLayout, namesAreCutAtZeroAndTrimmed)
{
    // Each field ends at its first 0, then loses trailing bytes such as blanks, 01h, 7Fh, 80h and
    // FFh. Bytes further in stay, as E9h does. Its literal is split because B would be read as
    // another hex digit.
    const NameCase cases[] = {
        {"plain", {'H', 'E', 'L', 'L', 'O', ' ', ' ', ' '}, {'B', 'A', 'S'}, "HELLO", "BAS"},
        {"cutAtZero", {'A', 'B', 0, 'C', 'D', 'E', 'F', 'G'}, {'T', 0, 'X'}, "AB", "T"},
        {"allBlanks", {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}, {' ', ' ', ' '}, "", ""},
        {"innerBlankKept", {'M', 'Y', ' ', 'P', 'R', 'O', 'G', ' '}, {'B', 'A', 'S'}, "MY PROG", "BAS"},
        {"highBytesTrimmed",
         {'A', 0xE9, 'B', 0x7F, 0x80, 0x01, ' ', ' '},
         {'X', 0xFF, ' '},
         "A\xE9"
         "B",
         "X"},
        {"fullWidth", {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}, {'I', 'J', 'K'}, "ABCDEFGH", "IJK"},
    };
    setTable(0, 0xC1);
    for (const NameCase& c : cases) {
        std::array<uint8_t, 32> entry = mkdisk::makeEntry("", "", 0, 0);
        std::copy(c.name.begin(), c.name.end(), entry.begin());
        std::copy(c.extension.begin(), c.extension.end(), entry.begin() + 8);
        DecodedEntry d = decode(entry);
        EXPECT_STREQ(d.name, c.expectedName) << c.label;
        EXPECT_STREQ(d.extension, c.expectedExtension) << c.label;
    }
}

}  // namespace
