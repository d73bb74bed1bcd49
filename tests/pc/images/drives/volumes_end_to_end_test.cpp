// The binary on disks of 35, 40 and 80 tracks, on the back side of
// double-sided floppies and on the drives of HDB-DOS hard-disk images: each
// volume holds a disk of its own, so the files that come out show which one
// the drive saw.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "coco_disk_builder.h"
#include "pc/images/formats/dmk_writer.h"
#include "pc/images/formats/hdb_writer.h"
#include "pc/images/formats/jvc_writer.h"
#include "pc/images/formats/vdk_writer.h"
#include "sparse_hdb.h"
#include "support/expected_output.h"
#include "support/run_binary.h"

namespace {

using Bytes = std::vector<uint8_t>;
using pc::DiskSides;
using testing_support::BinaryRun;
using testing_support::noise;

// Builds disk images in several formats, runs the program on them and tells from the copied files
// which volume it picked. Each volume carries a VOLUME.TXT that repeats its tag, so a wrong side
// or drive gives the wrong text. The builders at the top are combined by tables of cases, one for
// volumes that must be read and one for requests that must be refused. VolumeRuns::run stores an
// image, starts the program on it and leaves the image's path in path_, which the expected
// messages are then built from.
Bytes volumeText(const std::string& tag)
{
    std::string text;
    // With a one-letter tag this is 40 lines of 17 bytes, 680 bytes in all. The line ends are
    // single line feeds, which is why the tests pass the text through asDosText before they
    // compare it with a copied file.
    for (int i = 0; i < 40; ++i) text += "this is volume " + tag + "\n";
    return Bytes(text.begin(), text.end());
}

// Three granules, the last two beyond granule 67 where the disk has them.
std::vector<int> longGranules(int tracks) { return tracks == 40 ? std::vector{67, 68, 69} : std::vector{67, 156, 157}; }

// Ends 100 bytes short of three granules, so it needs all three and leaves the last partly used.
// The first letter of the tag seeds the noise, so volumes A and B get different data.
Bytes longData(const std::string& tag) { return noise(3 * mkdisk::granuleSize - 100, static_cast<uint32_t>(tag[0])); }

// A disk whose VOLUME.TXT names it, and with more than 35 tracks a
// LONG.DAT that uses its last granules.
mkdisk::CocoDiskBuilder volumeBuilder(const std::string& tag, int tracks = 35)
{
    mkdisk::CocoDiskBuilder disk(tracks);
    disk.addFile("VOLUME", "TXT", volumeText(tag));
    // A disk has two granules a track, the directory track aside: 68 on 35 tracks, 78 on 40 and
    // 158 on 80. The file starts in granule 67, the last one of a 35-track disk, and goes on in
    // granules that only the larger disks have.
    if (tracks > 35) disk.addFile("LONG", "DAT", longData(tag), longGranules(tracks));
    return disk;
}

Bytes volume(const std::string& tag, int tracks = 35) { return volumeBuilder(tag, tracks).sectors(); }

Bytes jvc(const DiskSides& sides, Bytes header) { return pc::writeJvc(sides, {std::move(header), {}}); }

// Two sides of 35 tracks with no header: 322,560 bytes, as two HDB-DOS drives are.
Bytes headerlessTwoSides(const Bytes& side0, const Bytes& side1)
{
    Bytes image = jvc({side0, side1}, {18, 2});
    // The two header bytes gave 18 sectors a track and two sides. Without them a reader has only
    // the size and the contents to go by, and 2 * 35 * 18 * 256 bytes is also the size of two
    // HDB-DOS drives.
    image.erase(image.begin(), image.begin() + 2);
    return image;
}

// Sectors 2 to 11 of track 17 of an empty disk: a granule table and a directory.
void copyEmptyDirectory(mkdisk::CocoDiskBuilder& disk, int track)
{
    mkdisk::CocoDiskBuilder empty;
    for (int sector = 2; sector <= 11; ++sector) {
        // Overwrites the target sectors in place, so the track must not hold data of a file that
        // is to be read later.
        std::copy_n(empty.sector(17, sector), mkdisk::sectorSize, disk.sector(track, sector));
    }
}

// Two drives laid out so that, read as two sides instead, track 17 of each
// side also holds a directory: side 0's is drive 0's track 34, side 1's is
// drive 1's track 0. Content cannot tell the two geometries apart.
Bytes eitherGeometry()
{
    mkdisk::CocoDiskBuilder drive0 = volumeBuilder("A");
    mkdisk::CocoDiskBuilder drive1;
    // Granule 10 lies on track 5, which keeps the file clear of track 0, where a directory is
    // copied in below.
    drive1.addFile("VOLUME", "TXT", volumeText("B"), {10});
    // On two sides the tracks alternate, so track 17 of side 0 is the image's track 34 and track
    // 17 of side 1 is its track 35. Counted as drives of 35 tracks, those are track 34 of drive 0
    // and track 0 of drive 1.
    copyEmptyDirectory(drive0, 34);
    copyEmptyDirectory(drive1, 0);
    return pc::writeHdb({drive0.sectors(), drive1.sectors()});
}

struct GeometryCase {
    const char* name;
    const char* fileName;
    std::function<Bytes()> image;
    std::vector<std::string> settings;
    std::string tag;  // the volume whose files come out
    // Above 35, the test also expects LONG.DAT to be listed and copied.
    int tracks;
    // An empty string when nothing is expected, not null: the test looks at its first character to
    // decide.
    const char* note;  // the line on standard error, if any, after the image's name
};

void PrintTo(const GeometryCase& c, std::ostream* os) { *os << c.name; }

class VolumeRuns : public ::testing::Test {
protected:
    BinaryRun run(const Bytes& image, const std::string& fileName, const std::vector<std::string>& settings)
    {
        // The image goes into a directory of its own, apart from the files the program copies out
        // into dir_. Creating the directory again does no harm, so one test can call run several
        // times.
        path_ = (dir_ / "images").string();
        std::filesystem::create_directory(path_);
        path_ += "/" + fileName;
        mkdisk::writeFile(path_, image);
        // The order is the image, then the settings of the case, then the copy from A: to C:.
        std::vector<std::string> args{"--drive-a=" + path_};
        args.insert(args.end(), settings.begin(), settings.end());
        args.insert(args.end(), {"-q", "A:", "C:"});
        return testing_support::runTrovalix(args, dir_.path());
    }

    testing_support::TempDir dir_;
    // Empty until run is called or a test sets it, so messages that name the image have to be
    // built after that.
    std::string path_;
};

// Adds the parameter to the fixture by a second base, so that VolumeRuns itself stays usable with
// plain TEST_F.
class Volumes : public VolumeRuns, public ::testing::WithParamInterface<GeometryCase> {};

TEST_P(Volumes, theDriveSeesTheVolumeWhole)
{
    const GeometryCase& c = GetParam();
    const BinaryRun r = run(c.image(), c.fileName, c.settings);
    EXPECT_EQ(r.err, *c.note ? "trovalix: " + path_ + ": " + c.note + "\n" : "");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    // The sizes are those of the files on the disk, before asDosText, while the copies are
    // compared after it.
    std::string listing = testing_support::copyingLine("VOLUME.TXT", static_cast<long>(volumeText(c.tag).size()));
    if (c.tracks > 35) listing += testing_support::copyingLine("LONG.DAT", static_cast<long>(longData(c.tag).size()));
    // Banner and listing must stand together in this order, but the output may go on after them.
    EXPECT_NE(r.out.find(testing_support::banner + listing + "\n"), std::string::npos) << r.out;
    EXPECT_EQ(testing_support::readHostFile(dir_ / "VOLUME.TXT"), testing_support::asDosText(volumeText(c.tag)));
    if (c.tracks > 35) {
        EXPECT_EQ(testing_support::readHostFile(dir_ / "LONG.DAT"), testing_support::asDosText(longData(c.tag)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    , Volumes,
    ::testing::Values(
        GeometryCase{"raw35", "coco.dsk", [] { return volume("A"); }, {}, "A", 35, ""},
        GeometryCase{"raw40", "coco.dsk", [] { return volume("A", 40); }, {}, "A", 40, ""},
        GeometryCase{"jvc80", "coco.dsk", [] { return jvc({volume("A", 80)}, {18}); }, {}, "A", 80, ""},
        GeometryCase{"jvc35FrontSide",
                     "coco.dsk",
                     [] {
                         // Header bytes: 18 sectors a track, two sides. This case and the next use
                         // the same image and differ only in the side asked for, so they show that
                         // the setting makes the choice.
                         return jvc({volume("A"), volume("B")}, {18, 2});
                     },
                     {"--volume-a=0"},
                     "A",
                     35,
                     ""},
        GeometryCase{"jvc35BackSide",
                     "coco.dsk",
                     [] {
                         return jvc({volume("A"), volume("B")}, {18, 2});
                     },
                     {"--volume-a=1"},
                     "B",
                     35,
                     ""},
        GeometryCase{"jvc40BackSide",
                     "coco.dsk",
                     [] {
                         return jvc({volume("A", 40), volume("B", 40)}, {18, 2});
                     },
                     {"--volume-a", "1"},
                     "B",
                     40,
                     ""},
        GeometryCase{"jvc80BackSide",
                     "coco.dsk",
                     [] {
                         return jvc({volume("A", 80), volume("B", 80)}, {18, 2});
                     },
                     {"--volume-a=1"},
                     "B",
                     80,
                     ""},
        GeometryCase{"dmkBackSideHeadOneIds",
                     "coco.dmk",
                     [] {
                         return pc::writeDmk({volume("A"), volume("B")}, {pc::DmkDensity::doubleDensity, 4, {}});
                     },
                     {"--volume-a=1"},
                     "B",
                     35,
                     ""},
        GeometryCase{"vdk40BackSide",
                     "coco.vdk",
                     [] {
                         return pc::writeVdk({volume("A", 40), volume("B", 40)});
                     },
                     {"--volume-a=1"},
                     "B",
                     40,
                     ""},
        GeometryCase{"hdbDrive0",
                     "disk.vhd",
                     [] {
                         return pc::writeHdb({volume("A"), volume("B"), volume("C")});
                     },
                     {},
                     "A",
                     35,
                     ""},
        GeometryCase{"hdbDrive2",
                     "disk.vhd",
                     [] {
                         return pc::writeHdb({volume("A"), volume("B"), volume("C")});
                     },
                     {"--volume-a=2"},
                     "C",
                     35,
                     ""},
        GeometryCase{"hdbKnownByContent",
                     "disk.dsk",
                     [] {
                         // The same three drives as above under a floppy's extension, so the name
                         // gives no hint that this is a hard-disk image.
                         return pc::writeHdb({volume("A"), volume("B"), volume("C")});
                     },
                     {"--volume-a=1"},
                     "B",
                     35,
                     ""},
        GeometryCase{"hdbAfterPartition",
                     "disk.hdd",
                     [] {
                         // The drives start after a partition of 100 sectors, and no offset is
                         // passed: the program has to find the start by itself. Drive 1 then
                         // begins at sector 100 + 630 = 730.
                         return pc::writeHdb({volume("A"), volume("B")}, {100});
                     },
                     {"--volume-a=1"},
                     "B",
                     35,
                     ""},
        GeometryCase{
            "hdbOneDriveAfterPartition", "disk.img", [] { return pc::writeHdb({volume("A")}, {7}); }, {}, "A", 35, ""},
        GeometryCase{"twoDrivesByContent",
                     "disk.dsk",
                     [] {
                         // The size fits two sides just as well, but read that way track 17 of
                         // side 0 would be drive 0's track 34, where no directory was put. The
                         // next case turns this round: two sides under a hard-disk extension,
                         // which the contents must outweigh.
                         return pc::writeHdb({volume("A"), volume("B")});
                     },
                     {"--volume-a=1"},
                     "B",
                     35,
                     ""},
        GeometryCase{"twoSidesByContent",
                     "disk.vhd",
                     [] { return headerlessTwoSides(volume("A"), volume("B")); },
                     {"--volume-a=1"},
                     "B",
                     35,
                     ""},
        GeometryCase{"eitherGeometryVhdIsTwoDrives",
                     "disk.vhd",
                     eitherGeometry,
                     {"--volume-a=1"},
                     "B",
                     35,
                     "322560 bytes, two HDB-DOS drives or 35 tracks on two sides; track 17 holds directories in "
                     "both, so read by the extension as two HDB-DOS drives"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VolumeRuns, aTieWithoutAHardDiskExtensionIsReadAsTwoSidesAndSaysSo)
{
    // The same bytes as in the last case above; only the extension differs, and it decides the tie
    // the other way.
    const BinaryRun r = run(eitherGeometry(), "disk.dsk", {});
    EXPECT_EQ(r.err,
              "trovalix: " + path_ +
                  ": 322560 bytes, two HDB-DOS drives or 35 tracks on two sides; track 17 holds directories "
                  "in both, so read by the extension as one disk on two sides\n");
    // Side 0's track 17 is drive 0's track 34: an empty directory.
    EXPECT_NE(r.out.find("No file matching A:*.* found!"), std::string::npos);
    // Status 2 goes with a run that read the disk but found nothing to copy; an image that cannot
    // be used gives 3 in the tests below.
    EXPECT_EQ(r.status, 2);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "VOLUME.TXT"));
}

// The largest image: 256 drives after an OS-9 partition of 5A000h sectors,
// 135 MB, mostly holes. Only the drive asked for is read.
TEST_F(VolumeRuns, theLastOfTwoHundredFiftySixDrivesAfterALargePartition)
{
    // Set by hand, since the sparse image is written straight to disk and does not go through run.
    path_ = (dir_ / "large.vhd").string();
    // 5A000h is 368,640 sectors, and 256 drives of 630 add 161,280, which makes 135,659,520 bytes.
    // Drive 255 starts at sector 368,640 + 255 * 630 = 529,290. Only the first and the last drive
    // are given contents.
    mkdisk::writeSparseHdb(path_, 256, {{0, volume("A")}, {255, volume("Z")}}, {0x5A000});
    // Both rounds write the same VOLUME.TXT. As the tags differ, a file left from the first round
    // could not pass for the second one's.
    for (const auto& [setting, tag] : std::map<std::string, std::string>{{"0", "A"}, {"255", "Z"}}) {
        const BinaryRun r = testing_support::runTrovalix(
            {"--drive-a=" + path_, "--volume-a=" + setting, "-q", "A:", "C:"}, dir_.path());
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(testing_support::readHostFile(dir_ / "VOLUME.TXT"), testing_support::asDosText(volumeText(tag)));
    }
}

// A partition whose first sector does not give its size: the drives are
// found only from the offset given by hand.
TEST_F(VolumeRuns, theHdbOffsetByHand)
{
    // 50 sectors of zeros, so nothing in the first one tells where the drives start.
    Bytes image(50 * 256, 0x00);
    const Bytes drives = pc::writeHdb({volume("A"), volume("B"), volume("C")});
    image.insert(image.end(), drives.begin(), drives.end());
    const BinaryRun found = run(image, "disk.vhd", {"--volume-a=2"});
    EXPECT_EQ(found.status, 3);
    // Only the start of the message is checked: it must name the image, whatever reason follows.
    EXPECT_EQ(found.err.rfind("trovalix: " + path_ + ": ", 0), 0u) << found.err;

    // With the offset given, volume 2 begins at sector 50 + 2 * 630 = 1310, and the same image
    // reads without a message.
    const BinaryRun r = run(image, "disk.vhd", {"--hdb-offset-a=50", "--volume-a=2"});
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(testing_support::readHostFile(dir_ / "VOLUME.TXT"), testing_support::asDosText(volumeText("C")));
}

struct RefusalCase {
    const char* name;
    const char* fileName;
    // Null when the command line alone is at fault: then no image is written and the expected
    // message names none.
    std::function<Bytes()> image;
    std::vector<std::string> settings;
    const char* error;  // after "trovalix: " and, with an image, its name
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class VolumeRefused : public VolumeRuns, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(VolumeRefused, isOneLineNamingTheFileAndStatusThree)
{
    const RefusalCase& c = GetParam();
    // An empty std::function tests as false, so such a case runs with its settings alone and path_
    // stays empty.
    const BinaryRun r =
        c.image ? run(c.image(), c.fileName, c.settings) : testing_support::runTrovalix(c.settings, dir_.path());
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "trovalix: " + (c.image ? path_ + ": " : "") + c.error + "\n");
    // A refusal must come before anything is printed, the banner included.
    EXPECT_EQ(r.out, "");
}

// A drive is 35 * 18 = 630 sectors, which the offset cases rely on: in an image of one drive,
// offset 630 leaves nothing at all, while offset 1 leaves 629 sectors, one too few for a drive.
// These two get different messages.
INSTANTIATE_TEST_SUITE_P(
    , VolumeRefused,
    ::testing::Values(RefusalCase{"driveBeyondTheImage",
                                  "disk.vhd",
                                  [] {
                                      // Two drives are volumes 0 and 1, so volume 3 lies beyond
                                      // them; the message counts drives, not the highest volume.
                                      return pc::writeHdb({volume("A"), volume("B")});
                                  },
                                  {"--volume-a=3"},
                                  "volume 3 asked for, but the image holds 2 HDB-DOS drives after sector 0"},
                      RefusalCase{"driveBeyondAPartition",
                                  "disk.vhd",
                                  [] { return pc::writeHdb({volume("A")}, {64}); },
                                  {"--volume-a=1"},
                                  "volume 1 asked for, but the image holds 1 HDB-DOS drive after sector 64"},
                      RefusalCase{"backSideOfOneSide",
                                  "coco.dsk",
                                  [] { return volume("A"); },
                                  {"--volume-a=1"},
                                  "volume 1 asked for, but the image has one side"},
                      RefusalCase{"thirdVolumeOfAFloppy",
                                  "coco.dsk",
                                  [] {
                                      return jvc({volume("A"), volume("B")}, {18, 2});
                                  },
                                  {"--volume-a=2"},
                                  "volume 2 asked for, but a floppy image holds at most volumes 0 and 1, one a side"},
                      RefusalCase{"offsetPastTheEnd",
                                  "disk.vhd",
                                  [] { return pc::writeHdb({volume("A")}); },
                                  {"--hdb-offset-a=630"},
                                  "HDB-DOS drives cannot start at sector 630: the image has 630 sectors"},
                      RefusalCase{"offsetLeavingNoWholeDrive",
                                  "disk.vhd",
                                  [] { return pc::writeHdb({volume("A")}); },
                                  {"--hdb-offset-a=1"},
                                  "volume 0 asked for, but the image holds 0 HDB-DOS drives after sector 1"},
                      RefusalCase{
                          "volumeAbove255",
                          "",
                          nullptr,
                          {"--volume-a=256"},
                          "--volume-a=256: expected a volume from 0 to 255 (a side of a floppy image, a drive of an "
                          "HDB-DOS image)"},
                      RefusalCase{"volumeWithoutAnImage",
                                  "",
                                  nullptr,
                                  {"--volume-b=1"},
                                  "--volume-b and --hdb-offset-b need an image in the drive (--drive-b)"}),
    [](const auto& info) { return std::string(info.param.name); });

// A chain value that is neither a granule of the disk nor C0h-C9h is
// damage: the entry is skipped, never copied short.
TEST_F(VolumeRuns, aChainValueBeyondTheDisksGranulesIsADamagedEntry)
{
    const struct {
        int tracks;
        uint8_t value;  // what the table gives after the file's second granule
    } cases[] = {{35, 0x44}, {35, 0x84}, {40, 78}, {40, 0xCA}, {80, 158}};
    // 44h is 68, the first number past the granules of 35 tracks, as 78 is for 40 tracks and 158
    // for 80. 84h is further out but still below C0h, and CAh is one above the last valid end
    // mark.
    for (const auto& c : cases) {
        mkdisk::CocoDiskBuilder disk = volumeBuilder("A", c.tracks);
        disk.addFile("CUT", "BIN", noise(2 * mkdisk::granuleSize, 3), {60, 61});
        // Changed after addFile has laid the chain: the file runs from granule 60 to 61, and the
        // entry for 61, which should end it, now gives the bad value.
        disk.setGranuleTableByte(61, c.value);
        const BinaryRun r = run(disk.sectors(), "coco.dsk", {});
        const std::string label = std::to_string(c.tracks) + " tracks, value " + std::to_string(c.value);
        EXPECT_NE(r.out.find("\nDamaged directory entry A:CUT.BIN skipped!\n\a"), std::string::npos) << label << r.out;
        // Status 2 although VOLUME.TXT was copied: one skipped entry is enough to change it.
        EXPECT_EQ(r.status, 2) << label;
        EXPECT_FALSE(std::filesystem::exists(dir_ / "CUT.BIN")) << label;
        EXPECT_EQ(testing_support::readHostFile(dir_ / "VOLUME.TXT"), testing_support::asDosText(volumeText("A")))
            << label;
        // Every round uses the same directory, so the copies are removed; otherwise the next round
        // could find an old VOLUME.TXT and pass. At 35 tracks there is no LONG.DAT, and removing a
        // file that is not there is no error.
        std::filesystem::remove(dir_ / "VOLUME.TXT");
        std::filesystem::remove(dir_ / "LONG.DAT");
    }
}

}  // namespace
