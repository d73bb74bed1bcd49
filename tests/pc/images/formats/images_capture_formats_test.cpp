// The capture formats (IMD, HFE, SCP) and the geometries every format must
// load in: each sector decoded into the disk model with its ID, data and
// read status; damaged tracks lose sectors, malformed files are one line.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "coco_disk_builder.h"
#include "pc/images/formats/dmk_writer.h"
#include "pc/images/formats/hfe_writer.h"
#include "pc/images/formats/image_format.h"
#include "pc/images/formats/imd_writer.h"
#include "pc/images/formats/jvc_writer.h"
#include "pc/images/formats/mfi_writer.h"
#include "pc/images/formats/scp_writer.h"
#include "pc/images/formats/vdk_writer.h"
#include "support/disk_contents.h"
#include "support/malformed_image.h"

namespace {

using Bytes = std::vector<uint8_t>;
using pc::DiskSides;
using pc::SectorDamage;
using pc::SectorFault;
using testing_support::changed;
using testing_support::expectHolds;
using testing_support::findSector;
using testing_support::MalformedCase;

// Every sector's bytes differ from every other's, so a sector read from the
// wrong place shows.
Bytes patternSide(uint8_t salt, int tracks)
{
    // The bytes are laid down by cylinder, then by sector ID, 18 * 256 = 4,608 to a track. That is
    // also the layout of a plain sector image, so the raw 40-track case can hand the loader a side
    // just as it is built here.
    Bytes side;
    for (int cylinder = 0; cylinder < tracks; ++cylinder) {
        for (int sector = 1; sector <= 18; ++sector) {
            // `salt | 1` keeps the step between bytes odd, so the 256 bytes of a sector take each
            // value once. With salt 0, cylinder 1 sector 2 starts at 7 + 26 = 33 and counts up by
            // 1; salt 0x81 steps by 129 instead. No sector is a single repeated byte.
            for (int i = 0; i < 256; ++i)
                side.push_back(static_cast<uint8_t>(cylinder * 7 + sector * 13 + i * (salt | 1) + salt));
        }
    }
    return side;
}

// Gives one side unless `heads` is exactly 2. The second side has another salt, and so another
// step between bytes, which makes a loader that swaps or repeats the sides fail the comparison.
DiskSides sidesOf(int heads, int tracks)
{
    DiskSides sides{patternSide(0, tracks)};
    if (heads == 2) sides.push_back(patternSide(0x81, tracks));
    return sides;
}

std::optional<pc::LoadedImage> tryLoad(const Bytes& image, const std::string& name, std::string& error)
{
    return pc::loadImage(image, name, error);
}

// Loads an image that must be accepted without a note. A refusal is recorded as a test failure
// carrying the loader's error, but the caller still runs on.
pc::FloppyDisk load(const Bytes& image, const std::string& name)
{
    std::string error;
    std::optional<pc::LoadedImage> loaded = tryLoad(image, name, error);
    EXPECT_TRUE(loaded.has_value()) << error;
    // A refused image compares "" with "" here, so it is reported once, by the check above, and
    // `loaded` is not dereferenced while empty.
    EXPECT_EQ(loaded ? loaded->note : "", "") << "no guess for an image that says its geometry";
    // The disk is moved out of the local result. After a refusal the caller gets a fallback disk
    // instead, which is why tests look for null tracks and sectors before using them.
    return loaded ? std::move(loaded->disk) : pc::FloppyDisk(0, 1);
}

// The braces fill the options by position: density, interleave, damage. A change to the order of
// the fields in `TrackCellOptions` has to be followed here.
pc::TrackCellOptions cells(bool fm, int interleave = 1, std::vector<SectorDamage> damage = {})
{
    return {fm, interleave, std::move(damage)};
}

// SCP options with an interleave of 4 and, unless asked for, neither noise nor drift. Damage put
// in `tracks.damage` afterwards is meant for every revolution, whereas `firstRevolutionDamage`
// spoils the first alone.
pc::ScpOptions scp(bool fm, int revolutions = 2, double noiseNs = 0, double drift = 0)
{
    pc::ScpOptions options;
    options.tracks = cells(fm, 4);
    options.revolutions = revolutions;
    options.noiseNs = noiseNs;
    options.drift = drift;
    // One fixed seed for all callers, so that a noisy case does not change from run to run.
    options.seed = 15;
    return options;
}

// Two sides with no header: a JVC image without its two header bytes.
Bytes headerless(const DiskSides& sides)
{
    // What is left after the two header bytes is sector data alone, so the geometry has to be
    // worked out from the size: two sides of 35 tracks are 2 * 35 * 4,608 = 322,560 bytes, two of
    // 80 are 737,280. `load` still expects no note for these.
    Bytes image = pc::writeJvc(sides, {{18, 2}, {}});
    return Bytes(image.begin() + 2, image.end());
}

// One image to write and load again. `heads` and `tracks` shape the contents that go into the
// writer, and the same contents are what the loaded disk is compared with.
struct RoundTrip {
    // Becomes the end of the test's name, so it must be unique in the table and made of letters,
    // digits and underscores, as GoogleTest requires.
    const char* name;
    int heads;
    int tracks;
    // The density the loaded disk must show. The writer's own options state it a second time
    // inside `write`, and the two have to agree.
    bool fm;
    std::function<Bytes(const DiskSides&)> write;
    // Some cases give a name with no extension, or with another format's, so those images have to
    // be recognised by their contents.
    const char* fileName;
};

// GoogleTest finds this by argument-dependent lookup and prints the case by name; without it the
// struct would be shown as raw bytes in failure messages.
void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.name; }

class RoundTrips : public ::testing::TestWithParam<RoundTrip> {};

// `sides` is both the input of the writer and the expected result, so an error made alike by
// writer and loader would not show here.
TEST_P(RoundTrips, giveEverySectorInItsPlace)
{
    const RoundTrip& c = GetParam();
    const DiskSides sides = sidesOf(c.heads, c.tracks);
    expectHolds(load(c.write(sides), c.fileName), sides, c.fm);
}

// The empty first argument leaves the suite without a prefix, and the lambda at the end names each
// test after its case. The noisy SCP cases write a single revolution on purpose: no second copy of
// a sector can hide one that was misread. Drift is tried in both directions, 0.005 and -0.005.
INSTANTIATE_TEST_SUITE_P(
    , RoundTrips,
    ::testing::Values(
        RoundTrip{"imd", 1, 35, false, [](const DiskSides& s) { return pc::writeImd(s); }, "d.imd"},
        RoundTrip{"imdInterleavedWithMapsUncompressed", 1, 35, false,
                  [](const DiskSides& s) {
                      // The first two values are the density and the interleave, the last is an
                      // empty damage list. The image is loaded as d.dsk, so its extension does not
                      // say it is IMD.
                      return pc::writeImd(s, {false, 4, false, true, {}});
                  },
                  "d.dsk"},
        RoundTrip{"imdFm", 1, 35, true,
                  [](const DiskSides& s) {
                      return pc::writeImd(s, {true, 2, true, false, {}});
                  },
                  "d.imd"},
        RoundTrip{"imdTwoSides80Tracks", 2, 80, false, [](const DiskSides& s) { return pc::writeImd(s); }, "d.imd"},
        RoundTrip{"hfeV1", 1, 35, false,
                  [](const DiskSides& s) {
                      return pc::writeHfe(s, {1, cells(false, 4)});
                  },
                  "d.hfe"},
        RoundTrip{"hfeV1Fm", 1, 35, true,
                  [](const DiskSides& s) {
                      return pc::writeHfe(s, {1, cells(true)});
                  },
                  "d.hfe"},
        RoundTrip{"hfeV3", 1, 35, false,
                  [](const DiskSides& s) {
                      // The 3 selects HFE version 3, and the file name has no extension to help
                      // the loader.
                      return pc::writeHfe(s, {3, cells(false, 4)});
                  },
                  "d"},
        RoundTrip{"hfeV3Fm", 1, 35, true,
                  [](const DiskSides& s) {
                      return pc::writeHfe(s, {3, cells(true, 3)});
                  },
                  "d.hfe"},
        RoundTrip{"hfeTwoSides40Tracks", 2, 40, false,
                  [](const DiskSides& s) {
                      return pc::writeHfe(s, {1, cells(false)});
                  },
                  "d.hfe"},
        RoundTrip{"scp", 1, 35, false, [](const DiskSides& s) { return pc::writeScp(s, scp(false)); }, "d.scp"},
        RoundTrip{"scpFm", 1, 35, true, [](const DiskSides& s) { return pc::writeScp(s, scp(true)); }, "d.scp"},
        RoundTrip{"scpTwoSides40Tracks", 2, 40, false,
                  [](const DiskSides& s) { return pc::writeScp(s, scp(false, 1)); }, "d.scp"},
        RoundTrip{"scpNoisyDriftingOneRevolution", 1, 35, false,
                  [](const DiskSides& s) { return pc::writeScp(s, scp(false, 1, 150, 0.005)); }, "d.scp"},
        RoundTrip{"scpNoisyDriftingSlowerTwoSides", 2, 40, false,
                  [](const DiskSides& s) { return pc::writeScp(s, scp(false, 1, 150, -0.005)); }, "d.scp"},
        RoundTrip{"scpNoisyFm", 1, 35, true,
                  [](const DiskSides& s) { return pc::writeScp(s, scp(true, 1, 150, 0.005)); }, "d.scp"},
        RoundTrip{"mfi", 1, 35, false, [](const DiskSides& s) { return pc::writeMfi(s, {false, cells(false, 4)}); },
                  "d.mfi"},
        RoundTrip{"mfiOlderSignatureTwoSides40Tracks", 2, 40, false,
                  [](const DiskSides& s) { return pc::writeMfi(s, {true, cells(false, 4)}); }, "d"},
        RoundTrip{"jvcTwoSides80Tracks", 2, 80, false,
                  [](const DiskSides& s) { return pc::writeJvc(s, {{18, 2}, {}}); }, "d.dsk"},
        RoundTrip{"raw40Tracks", 1, 40, false, [](const DiskSides& s) { return s[0]; }, "d.dsk"},
        RoundTrip{"rawTwoSides35Tracks", 2, 35, false, [](const DiskSides& s) { return headerless(s); }, "d.dsk"},
        RoundTrip{"rawTwoSides80Tracks", 2, 80, false, [](const DiskSides& s) { return headerless(s); }, "d.dsk"},
        RoundTrip{"vdkTwoSides40Tracks", 2, 40, false, [](const DiskSides& s) { return pc::writeVdk(s); }, "d.vdk"},
        RoundTrip{"dmk80Tracks", 1, 80, false, [](const DiskSides& s) { return pc::writeDmk(s); }, "d.dmk"},
        RoundTrip{"dmkFm", 1, 35, true,
                  [](const DiskSides& s) { return pc::writeDmk(s, {pc::DmkDensity::singleDensity, 1, {}}); }, "d.dmk"}),
    [](const auto& info) { return std::string(info.param.name); });

// The faults lie in the first of three revolutions only, so a loader that kept what it met first
// would fail.
TEST(ScpImage, takesTheFirstGoodCopyOfEachSectorOverTheRevolutions)
{
    const DiskSides sides = sidesOf(1, 35);
    pc::ScpOptions options = scp(false, 3, 120, 0.003);
    // Each entry is cylinder, side, sector ID and fault. Going by the statuses in `CaptureDamage`,
    // sectors 3 and 9 turn up in this revolution with an error, while 5 and 7 do not turn up at
    // all. Later revolutions must therefore both replace a bad copy and add a sector not seen
    // before.
    options.firstRevolutionDamage = {{17, 0, 3, SectorFault::badDataCrc},
                                     {17, 0, 5, SectorFault::badIdCrc},
                                     {17, 0, 7, SectorFault::missing},
                                     {17, 0, 9, SectorFault::noDataMark}};
    expectHolds(load(pc::writeScp(sides, options), "d.scp"), sides, false);
}

TEST(ScpImage, givesACrcErrorForASectorWithNoGoodCopy)
{
    pc::ScpOptions options = scp(false, 3);
    // Set on the track options, not on the first revolution, so that all three copies of sector 3
    // are bad.
    options.tracks.damage = {{17, 0, 3, SectorFault::badDataCrc}};
    const pc::FloppyDisk disk = load(pc::writeScp(sidesOf(1, 35), options), "d.scp");
    // Fatal checks, because the pointers are dereferenced just below.
    ASSERT_NE(findSector(disk, 17, 0, 3), nullptr);
    ASSERT_NE(findSector(disk, 17, 0, 4), nullptr);
    // 0x10 is the status for a data CRC error: the sector stays on the track and is read with an
    // error. Sector 4, undamaged on the same track, must read with 0.
    EXPECT_EQ(findSector(disk, 17, 0, 3)->readStatus, 0x10);
    EXPECT_EQ(findSector(disk, 17, 0, 4)->readStatus, 0);
}

// A fault and what must become of the sector that has it: either it stays with a read status, or
// it cannot be found because its ID was never readable.
struct DamageCase {
    const char* name;
    SectorFault fault;
    std::optional<uint8_t> status;  // unset: the sector is not on the track at all
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

// Each test takes one fault and one format name; `Combine` makes 5 * 3 = 15 of them.
class CaptureDamage : public ::testing::TestWithParam<std::tuple<DamageCase, const char*>> {};

// Writes the same damage in the named format. Any name other than "imd" or "hfe" gives an SCP
// image, so a new format needs its own branch ahead of the last lines.
Bytes damagedImage(const std::string& format, const DiskSides& sides, const std::vector<SectorDamage>& damage)
{
    if (format == "imd") return pc::writeImd(sides, {false, 4, true, false, damage});
    if (format == "hfe") return pc::writeHfe(sides, {3, cells(false, 4, damage)});
    pc::ScpOptions options = scp(false, 2, 100, 0.002);
    // Damages both revolutions. With `firstRevolutionDamage` the second would supply a good copy
    // and the expected status would not appear.
    options.tracks.damage = damage;
    return pc::writeScp(sides, options);
}

TEST_P(CaptureDamage, losesTheSectorNotTheDisk)
{
    const auto& [c, format] = GetParam();
    const DiskSides sides = sidesOf(1, 35);
    // `format` picks the writer and also serves as the file's extension.
    const pc::FloppyDisk disk = load(damagedImage(format, sides, {{17, 0, 3, c.fault}}), std::string("d.") + format);
    const pc::Sector* sector = findSector(disk, 17, 0, 3);
    // With no status expected, it is not enough that sector 3 is absent: the track must still
    // exist and hold the other 18 - 1 = 17 sectors.
    if (!c.status) {
        EXPECT_EQ(sector, nullptr);
        ASSERT_NE(disk.track(17, 0), nullptr);
        EXPECT_EQ(disk.track(17, 0)->sectors.size(), 17u);
    } else {
        ASSERT_NE(sector, nullptr);
        EXPECT_EQ(sector->readStatus, *c.status);
    }
    // Sectors 2 and 4 are neighbours by ID; the interleave of 4 used for all three formats means
    // they need not lie next to sector 3 on the track.
    for (int id : {2, 4}) {
        const pc::Sector* neighbour = findSector(disk, 17, 0, id);
        ASSERT_NE(neighbour, nullptr) << id;
        EXPECT_EQ(neighbour->readStatus, 0) << "its neighbours stay good";
    }
}

// Names read format first, as in imd_badDataCrc. `Combine` passes a tuple, so the parts are taken
// by index: 0 is the fault, 1 the format.
INSTANTIATE_TEST_SUITE_P(
    , CaptureDamage,
    ::testing::Combine(::testing::Values(DamageCase{"badDataCrc", SectorFault::badDataCrc, 0x10},
                                         DamageCase{"badIdCrc", SectorFault::badIdCrc, std::nullopt},
                                         DamageCase{"missing", SectorFault::missing, std::nullopt},
                                         DamageCase{"noDataMark", SectorFault::noDataMark, 0x02},
                                         DamageCase{"deletedData", SectorFault::deletedData, 0x04}),
                       ::testing::Values("imd", "hfe", "scp")),
    [](const auto& info) { return std::string(std::get<1>(info.param)) + "_" + std::get<0>(info.param).name; });

// Works on its own copy. `keep` has to be below the image's size, since `resize` would otherwise
// lengthen the image with zeros.
Bytes cut(Bytes image, size_t keep)
{
    image.resize(keep);
    return image;
}

// Stores the low byte first, so 0x40000000 becomes 00 00 00 40. The four bytes must already exist,
// as the vector is not grown.
void put32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t get32(const Bytes& b, size_t at)
{
    // The top byte is widened to unsigned before the shift: from 80h up, shifting it by 24 as an
    // int would reach the sign bit. The lower three fit in an int.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// One side of two tracks, built at the first call and kept to the end of the program, so the
// reference stays valid. The offsets and sizes in the expected messages below follow from this
// size; a change here changes them.
const DiskSides& small()
{
    static const DiskSides sides = sidesOf(1, 2);
    return sides;
}

// These four build a new image at each call, so a case may alter its own without touching
// another's.
Bytes imd() { return pc::writeImd(small()); }
Bytes hfe() { return pc::writeHfe(small()); }
// Two revolutions, because one case below breaks the header entry of revolution 1.
Bytes scpImage() { return pc::writeScp(small(), scp(false, 2)); }
Bytes mfi() { return pc::writeMfi(small()); }
// Where the MFI track table gives track `index`'s offset, packed and unpacked sizes.
size_t mfiEntry(size_t index) { return 32 + 16 * index; }
// Where IMD's first track starts: after the comment's 1Ah.
size_t imdTracks(const Bytes& b) { return static_cast<size_t>(std::find(b.begin(), b.end(), 0x1A) - b.begin()) + 1; }

class MalformedCapture : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedCapture, isOneLineNamingTheFileAndTheProblem) { testing_support::expectRefused(GetParam()); }

// The offsets can be worked out. The IMD comment ends at 73; a track is 5 header bytes, an 18-byte
// map and 18 records of 257, so track 1 starts at 73 + 5 + 18 + 4,626 = 4,722. In SCP, 16 + 168 *
// 4 = 688 is the first track header, and cylinder 1 of a single side is track 2, at entry 16 + 8.
// The HFE cut must pass the padding: cylinder 1 ends at 26,112 + 25,000 = 51,112 in a file of
// 51,200, so 1,000 bytes reach into the data.
INSTANTIATE_TEST_SUITE_P(
    , MalformedCapture,
    ::testing::Values(
        MalformedCase{"imdNoCommentEnd", [] { return changed(imd(), [](Bytes& b) { b.resize(20); }); }, "d.imd",
                      "d.imd: malformed imd image: the comment has no end (no 1Ah byte)"},
        MalformedCase{"imdNoTracks", [] { return cut(imd(), imdTracks(imd())); }, "d.imd",
                      "d.imd: malformed imd image: no tracks"},
        MalformedCase{"imdBadMode", [] { return changed(imd(), [](Bytes& b) { b[imdTracks(b)] = 6; }); }, "d.imd",
                      "d.imd: malformed imd image: track 0 (offset 73): mode 6 is not 0 to 5"},
        MalformedCase{"imdHeadTwo", [] { return changed(imd(), [](Bytes& b) { b[imdTracks(b) + 2] = 2; }); }, "d.imd",
                      "d.imd: malformed imd image: track 0 (offset 73): head 2 is not 0 or 1"},
        MalformedCase{"imdSizeCodeSeven", [] { return changed(imd(), [](Bytes& b) { b[imdTracks(b) + 4] = 7; }); },
                      "d.imd", "d.imd: malformed imd image: track 0 (offset 73): sector size code 7"},
        MalformedCase{"imdRecordType", [] { return changed(imd(), [](Bytes& b) { b[imdTracks(b) + 5 + 18] = 9; }); },
                      "d.imd", "d.imd: malformed imd image: track 0 (offset 73): sector 1: record type 9"},
        MalformedCase{"imdCutInsideARecord", [] { return cut(imd(), imd().size() - 10); }, "d.imd",
                      "d.imd: malformed imd image: track 1 (offset 4722): sector 18: the record is cut short"},
        MalformedCase{"imdCutInsideTheMaps", [] { return cut(imd(), imdTracks(imd()) + 10); }, "d.imd",
                      "d.imd: malformed imd image: track 0 (offset 73): the sector maps are cut short"},
        MalformedCase{"imdTrackTwice",
                      [] { return changed(imd(), [](Bytes& b) { b[imdTracks(b) + 5 + 18 + 18 * 257 + 1] = 0; }); },
                      "d.imd", "d.imd: malformed imd image: cylinder 0 side 0 is given twice"},
        MalformedCase{"mfiHeaderCutShort", [] { return cut(mfi(), 20); }, "d.mfi",
                      "d.mfi: malformed mfi image: the header is cut short"},
        MalformedCase{"mfiNoCylinders", [] { return changed(mfi(), [](Bytes& b) { put32(b, 16, 0); }); }, "d.mfi",
                      "d.mfi: malformed mfi image: header gives 0 cylinders"},
        MalformedCase{"mfiThreeHeads", [] { return changed(mfi(), [](Bytes& b) { put32(b, 20, 3); }); }, "d.mfi",
                      "d.mfi: malformed mfi image: header gives 3 heads"},
        MalformedCase{"mfiTrackTableCut", [] { return cut(mfi(), 40); }, "d.mfi",
                      "d.mfi: malformed mfi image: the track table (2 entries) runs past the end of the file"},
        MalformedCase{
            "mfiTrackPastTheEnd", [] { return changed(mfi(), [](Bytes& b) { put32(b, mfiEntry(1) + 4, 1u << 30); }); },
            "d.mfi",
            "d.mfi: malformed mfi image: cylinder 1 side 0: the track data (1073741824 bytes at offset 10081) runs "
            "past the end of the file"},
        MalformedCase{
            "mfiTrackNotZlib", [] { return changed(mfi(), [](Bytes& b) { b[get32(b, mfiEntry(0))] ^= 0xFF; }); },
            "d.mfi",
            "d.mfi: malformed mfi image: cylinder 0 side 0: the track data does not unpack to the 153568 bytes it "
            "claims"},
        MalformedCase{"mfiTrackClaimsTooMuch",
                      [] { return changed(mfi(), [](Bytes& b) { put32(b, mfiEntry(0) + 8, 1u << 30); }); }, "d.mfi",
                      "d.mfi: malformed mfi image: cylinder 0 side 0: the track claims 1073741824 bytes of cells, "
                      "more than a turn of a disk holds"},
        MalformedCase{"hfeHeaderCutShort", [] { return cut(hfe(), 300); }, "d.hfe",
                      "d.hfe: malformed hfe image: the header is cut short"},
        MalformedCase{"hfeNoTracks", [] { return changed(hfe(), [](Bytes& b) { b[9] = 0; }); }, "d.hfe",
                      "d.hfe: malformed hfe image: header gives 0 tracks"},
        MalformedCase{"hfeThreeSides", [] { return changed(hfe(), [](Bytes& b) { b[10] = 3; }); }, "d.hfe",
                      "d.hfe: malformed hfe image: header gives 3 sides"},
        MalformedCase{"hfeTrackListPastTheFile", [] { return changed(hfe(), [](Bytes& b) { b[18] = 0xFF; }); }, "d.hfe",
                      "d.hfe: malformed hfe image: the track list (offset 130560, 2 tracks) does not fit in the file"},
        MalformedCase{
            "hfeCutInsideATrack", [] { return cut(hfe(), hfe().size() - 1000); }, "d.hfe",
            "d.hfe: malformed hfe image: cylinder 1: track data (offset 26112, 25000 bytes) runs past the end "
            "of the file (50200 bytes)"},
        MalformedCase{"scpHeaderCutShort", [] { return cut(scpImage(), 100); }, "d.scp",
                      "d.scp: malformed scp image: the header is cut short"},
        MalformedCase{"scpNoRevolutions", [] { return changed(scpImage(), [](Bytes& b) { b[5] = 0; }); }, "d.scp",
                      "d.scp: malformed scp image: header gives 0 revolutions"},
        MalformedCase{"scpEightBitFlux", [] { return changed(scpImage(), [](Bytes& b) { b[9] = 8; }); }, "d.scp",
                      "d.scp: malformed scp image: flux values of 8 bits are not supported"},
        MalformedCase{"scpHeadsThree", [] { return changed(scpImage(), [](Bytes& b) { b[10] = 3; }); }, "d.scp",
                      "d.scp: malformed scp image: header gives heads 3"},
        MalformedCase{"scpTracksPastTheTable", [] { return changed(scpImage(), [](Bytes& b) { b[7] = 168; }); },
                      "d.scp", "d.scp: malformed scp image: tracks 0 to 168 do not fit the track table"},
        MalformedCase{
            "scpTrackHeaderPastTheFile",
            [] { return changed(scpImage(), [](Bytes& b) { put32(b, 16 + 8, 0x7FFFFFF0); }); }, "d.scp",
            "d.scp: malformed scp image: track 2: the track header (offset 2147483632) runs past the end of the file"},
        MalformedCase{"scpNoTrk", [] { return changed(scpImage(), [](Bytes& b) { b[get32(b, 16)] = 'X'; }); }, "d.scp",
                      "d.scp: malformed scp image: track 0: no \"TRK\" at offset 688"},
        MalformedCase{
            "scpRevolutionPastTheFile",
            [] { return changed(scpImage(), [](Bytes& b) { put32(b, get32(b, 16) + 4 + 12 + 4, 0x40000000); }); },
            "d.scp",
            "d.scp: malformed scp image: track 0: revolution 1 (1073741824 flux values at offset 77500) runs past "
            "the end of the file"},
        MalformedCase{
            "scpRevolutionsSharingFlux",
            [] {
                return changed(scpImage(), [](Bytes& b) {
                    // Byte 7 is the last track's number. Without raising it the loader would have
                    // no reason to look at the entries filled in below.
                    b[7] = 100;
                    // Starts at 1 so that entry 0, the source of the offset, stays as written.
                    // Every entry then leads to track 0's header and flux. The message names track
                    // 2 because that is the next track of side 0.
                    for (size_t e = 1; e <= 100; ++e) put32(b, 16 + 4 * e, get32(b, 16));
                });
            },
            "d.scp",
            "d.scp: malformed scp image: track 2: revolution 0 holds flux values an earlier one already holds"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HfeImage, aTrackCutShortLosesOnlyTheSectorsPastItsEnd)
{
    Bytes image = pc::writeHfe(small());
    // Cylinder 1 ends half way: both sides' halves of the track lose their second half.
    const size_t length = image[512 + 4 + 2] | (image[512 + 4 + 3] << 8);
    // The entry for cylinder 1 starts at 512 + 4, with the length in its last two bytes, low byte
    // first. The length is 25,000, so 12,500 (30D4h) is stored as D4 30. The data itself stays in
    // the file; only the claim is shorter.
    image[512 + 4 + 2] = static_cast<uint8_t>(length / 2);
    image[512 + 4 + 3] = static_cast<uint8_t>((length / 2) >> 8);
    const pc::FloppyDisk disk = load(image, "d.hfe");
    ASSERT_NE(disk.track(0, 0), nullptr);
    ASSERT_NE(disk.track(1, 0), nullptr);
    // Cylinder 0 has its own entry in the track list, so it must still give all 18 sectors.
    EXPECT_EQ(disk.track(0, 0)->sectors.size(), 18u);
    const size_t kept = disk.track(1, 0)->sectors.size();
    // Half of 18 is 9; the limits accept 7 to 11, leaving room for the gaps and for a sector that
    // the cut runs through.
    EXPECT_GT(kept, 6u);
    EXPECT_LT(kept, 12u);
    for (const pc::Sector& s : disk.track(1, 0)->sectors) {
        // A sector whose ID lies before the cut and its data beyond it may be kept with an error
        // status, so only sectors that read well are compared.
        if (s.readStatus == 0) {
            // Checked first because the ID is used on the next line to look up the expected data,
            // which exists for 1 to 18 only.
            ASSERT_TRUE(s.id >= 1 && s.id <= 18) << int{s.id};
            const uint8_t* data = pc::sectorData(small(), 1, 0, s.id);
            EXPECT_EQ(s.data, Bytes(data, data + 256));
        }
    }
}

TEST(ScpImage, aRevolutionCutShortIsMadeGoodByTheNext)
{
    Bytes image = pc::writeScp(small(), scp(false, 2));
    const size_t track = get32(image, 16);
    // Past the 4 bytes of "TRK" and track number, each revolution has 12 bytes: duration, flux
    // count, data offset. So `track + 4 + 4` is the count of revolution 0, which now ends after a
    // third of its transitions. Revolution 1 is untouched and must supply the sectors that are
    // lost.
    put32(image, track + 4 + 4, get32(image, track + 4 + 4) / 3);
    expectHolds(load(image, "d.scp"), small(), false);
}

}  // namespace
