// A sector dump with no header whose size fits two geometries (368,640
// bytes: 80 tracks on one side or 40 on two) is read in the one whose track
// 17 holds a sound RS-DOS directory, and the load says which it took.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "coco_disk_builder.h"
#include "pc/images/formats/image_format.h"
#include "pc/images/formats/jvc_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Both files are laid out before the side is brought to the wanted number of tracks, so track 17
// is the same for every count. DATA needs two granules (2304 + 696 bytes), which are fixed at 40
// and 41 so that other code can refer to them.
Bytes cocoSide(int tracks)
{
    mkdisk::CocoDiskBuilder disk;
    disk.addFile("HELLO", "BAS", Bytes(700, 'h'));
    disk.addFile("DATA", "DAT", Bytes(3000, 0x5A), {40, 41});
    return mkdisk::withTracks(disk.sectors(), tracks);
}

// Data that is no directory: every byte counts up.
Bytes noise(int tracks)
{
    Bytes side(static_cast<size_t>(tracks) * 18 * 256);
    // Adding i / 256 makes the sectors differ, since 7 * 256 alone would start each one at 0.
    // Sector 1 starts with 7 * 256 + 1 = 1793, stored as 1, and sector 2 with 2.
    for (size_t i = 0; i < side.size(); ++i) side[i] = static_cast<uint8_t>(i * 7 + i / 256);
    return side;
}

Bytes twoSidesHeaderless(const Bytes& front, const Bytes& back)
{
    const Bytes image = pc::writeJvc({front, back}, {{18, 2}, {}});
    // Drops the two header bytes and leaves only sectors, with the tracks of the two sides in
    // turn.
    return Bytes(image.begin() + 2, image.end());
}

// A plain function pointer is enough here because the lambdas capture nothing. An empty note means
// that the load had nothing to choose.
struct GeometryCase {
    const char* name;
    Bytes (*image)();
    int cylinders;
    int heads;
    const char* note;
};

// GoogleTest finds this overload through the argument's type and prints the name where it would
// otherwise dump the bytes of the struct.
void PrintTo(const GeometryCase& c, std::ostream* os) { *os << c.name; }

class HeaderlessGeometry : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(HeaderlessGeometry, isTakenFromTrack17AndNoted)
{
    const GeometryCase& c = GetParam();
    std::string error;
    std::optional<pc::LoadedImage> loaded = pc::loadImage(c.image(), "d.dsk", error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(loaded->disk.cylinders(), c.cylinders);
    EXPECT_EQ(loaded->disk.heads(), c.heads);
    EXPECT_EQ(loaded->note, c.note);
    // Track 17 of side 0 is the CoCo disk's directory track wherever it was found.
    const Bytes& expected = cocoSide(80);
    const pc::FloppyDisk& disk = loaded->disk;
    // This case has no directory anywhere, so there is no track to compare.
    if (std::string(c.name) != "neitherSound") {
        ASSERT_NE(disk.track(17, 0), nullptr);
        ASSERT_GE(disk.track(17, 0)->sectors.size(), 2u);
        // Index 1 is the track's second sector, the granule table. In the one-sided dump it starts
        // at (17 * 18 + 1) * 256 = 78592.
        EXPECT_EQ(disk.track(17, 0)->sectors[1].data,
                  Bytes(expected.begin() + (17 * 18 + 1) * 256, expected.begin() + (17 * 18 + 2) * 256));
    }
}

// Only 80 * 4608 = 368640 bytes are ambiguous. The last three cases have 322560, 737280 and 184320
// bytes and must load without a note. The first two differ in the back side, which supplies track
// 17 of the wrong reading: once it is noise, once blank.
INSTANTIATE_TEST_SUITE_P(
    , HeaderlessGeometry,
    ::testing::Values(
        GeometryCase{
            "fortyTracksTwoSides", [] { return twoSidesHeaderless(cocoSide(40), noise(40)); }, 40, 2,
            "d.dsk: 368640 bytes with no header fit 80 tracks on one side or 40 tracks on two sides; read as 40 "
            "tracks on two sides, whose track 17 holds the directory"},
        GeometryCase{
            "fortyTracksTwoSidesBlankBack", [] { return twoSidesHeaderless(cocoSide(40), mkdisk::withTracks({}, 40)); },
            40, 2,
            "d.dsk: 368640 bytes with no header fit 80 tracks on one side or 40 tracks on two sides; read as 40 "
            "tracks on two sides, whose track 17 holds the directory"},
        GeometryCase{
            "eightyTracksOneSide", [] { return cocoSide(80); }, 80, 1,
            "d.dsk: 368640 bytes with no header fit 80 tracks on one side or 40 tracks on two sides; read as 80 "
            "tracks on one side, whose track 17 holds the directory"},
        GeometryCase{
            "neitherSound", [] { return noise(80); }, 80, 1,
            "d.dsk: 368640 bytes with no header fit 80 tracks on one side or 40 tracks on two sides; read as 80 "
            "tracks on one side, the order the file holds the tracks in"},
        GeometryCase{"thirtyFiveTracksTwoSides", [] { return twoSidesHeaderless(cocoSide(35), cocoSide(35)); }, 35, 2,
                     ""},
        GeometryCase{"eightyTracksTwoSides", [] { return twoSidesHeaderless(cocoSide(80), noise(80)); }, 80, 2, ""},
        GeometryCase{"fortyTracksOneSide", [] { return cocoSide(40); }, 40, 1, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// What other tools write to track 17, and what wear does to it, leaves the
// disk's geometry as it is.
struct EvidenceCase {
    // One change to a sound disk that must not cost it its geometry.
    const char* name;
    void (*change)(mkdisk::CocoDiskBuilder& disk);
};

void PrintTo(const EvidenceCase& c, std::ostream* os) { *os << c.name; }

class DirectoryEvidence : public ::testing::TestWithParam<EvidenceCase> {};

// Unlike cocoSide, this makes the builder itself with the wanted number of tracks, so its granule
// count fits the disk. The change comes last, so that it alters what addFile has written.
mkdisk::CocoDiskBuilder changedDisk(int tracks, void (*change)(mkdisk::CocoDiskBuilder&))
{
    mkdisk::CocoDiskBuilder disk(tracks);
    disk.addFile("HELLO", "BAS", Bytes(700, 'h'));
    disk.addFile("DATA", "DAT", Bytes(3000, 0x5A), {40, 41});
    change(disk);
    return disk;
}

TEST_P(DirectoryEvidence, keepsFortyTracksOnTwoSides)
{
    // The back side supplies track 17 of the one-sided reading, so the changed directory has to
    // win against noise as well as against a blank track.
    for (const Bytes& back : {noise(40), mkdisk::withTracks({}, 40)}) {
        std::string error;
        std::optional<pc::LoadedImage> loaded =
            pc::loadImage(twoSidesHeaderless(changedDisk(40, GetParam().change).sectors(), back), "d.dsk", error);
        ASSERT_TRUE(loaded) << error;
        EXPECT_EQ(loaded->disk.heads(), 2) << loaded->note;
    }
}

TEST_P(DirectoryEvidence, keepsEightyTracksOnOneSide)
{
    std::string error;
    std::optional<pc::LoadedImage> loaded = pc::loadImage(changedDisk(80, GetParam().change).sectors(), "d.dsk", error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(loaded->disk.heads(), 1);
    // One side of 80 tracks is also the answer when neither reading has a directory, so the head
    // count alone would not show that the directory was recognised.
    EXPECT_NE(loaded->note.find("whose track 17 holds the directory"), std::string::npos) << loaded->note;
}

void fillTableTail(mkdisk::CocoDiskBuilder& disk, uint8_t value)
{
    // The table fills a sector of 256 bytes. The entries from the disk's granule count up to 255
    // belong to no granule.
    for (int g = disk.granules(); g < 256; ++g) disk.setGranuleTableByte(g, value);
}

// Granule 60 belongs to neither file, while granule 40 is the first of DATA, so EEh there, neither
// a granule of the disk nor an end mark, breaks that file's chain.
INSTANTIATE_TEST_SUITE_P(
    , DirectoryEvidence,
    ::testing::Values(
        EvidenceCase{"tableTailFFh", [](mkdisk::CocoDiskBuilder& d) { fillTableTail(d, 0xFF); }},
        EvidenceCase{"tableTailZero", [](mkdisk::CocoDiskBuilder& d) { fillTableTail(d, 0x00); }},
        EvidenceCase{"strayByteInTheTail", [](mkdisk::CocoDiskBuilder& d) { d.setGranuleTableByte(200, 0x5A); }},
        EvidenceCase{"strayValueForAFreeGranule", [](mkdisk::CocoDiskBuilder& d) { d.setGranuleTableByte(60, 0x99); }},
        EvidenceCase{"damagedEntry",
                     [](mkdisk::CocoDiskBuilder& d) {
                         // Entry 1 is DATA. Byte 11 is the file type, which goes from 0 to 3. Byte
                         // 14 is the high byte of the length of the last sector, so 7Fh claims at
                         // least 32512 bytes where 256 is the most.
                         d.setEntryByte(1, 11, 9);
                         d.setEntryByte(1, 14, 0x7F);
                     }},
        EvidenceCase{"brokenChain", [](mkdisk::CocoDiskBuilder& d) { d.setGranuleTableByte(40, 0xEE); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The same 80 blank tracks with a two-byte header in front. The header states one side, so the
// missing directory doesn't matter and no note is due.
TEST(JvcHeader, leavesNoGeometryToGuess)
{
    std::string error;
    std::optional<pc::LoadedImage> loaded =
        pc::loadImage(pc::writeJvc({mkdisk::withTracks({}, 80)}, {{18, 1}, {}}), "d.dsk", error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(loaded->disk.heads(), 1);
    EXPECT_EQ(loaded->note, "");
}

}  // namespace
