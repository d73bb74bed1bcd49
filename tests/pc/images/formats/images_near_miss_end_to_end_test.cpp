// Sector dumps without a header that miss a drive's size by less than a
// track, and the geometry of a dump given by hand (--geometry-a/-b).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "coco_disk_builder.h"
#include "pc/images/formats/dmk_writer.h"
#include "pc/images/formats/jvc_writer.h"
#include "support/expected_output.h"
#include "support/run_binary.h"

namespace {

using Bytes = std::vector<uint8_t>;
using testing_support::BinaryRun;
using testing_support::pattern;

// Builds Color Computer disk images in memory, writes each as coco.dsk into a temporary directory,
// runs the trovalix binary on it and compares its exit status, messages and the host files that
// appear. The Run fixture holds that directory and the command line. The parameterized suites
// derive from it and feed it tables of sizes, geometry settings and expected texts. Standard error
// is compared whole, so one extra or missing note fails a test. Exit status 3 goes with start-up
// errors, 2 with a copy that breaks off.
constexpr size_t sectorBytes = 256;
// 35 tracks of 18 sectors of 256 bytes are 161280 bytes, the number the expected notes quote.
constexpr size_t fullSide = 35 * 18 * sectorBytes;

// FIRST.DAT at the start of the disk, LAST.DAT filling granule 67, the last
// of track 34 (sectors 10 to 18).
Bytes thirtyFiveTracks()
{
    mkdisk::CocoDiskBuilder disk;
    disk.addFile("FIRST", "DAT", pattern(300, 1), {0});
    // 2304 bytes are 9 sectors of 256, one whole granule, so the file's last byte is also the last
    // byte of the image. Cutting even one sector off the dump therefore damages this file, while
    // FIRST.DAT in granule 0 stays whole.
    disk.addFile("LAST", "DAT", pattern(2304, 2), {67});
    return disk.sectors();
}

Bytes resized(Bytes image, size_t size)
{
    // A smaller size cuts the end off; a larger one appends E5h bytes, which belong to no file.
    image.resize(size, 0xE5);
    return image;
}

class Run : public ::testing::Test {
protected:
    // Writes the image anew, then starts the program with the drive first, the settings next, -q
    // after them and the DOS arguments last. The default arguments copy from A: to C:, and the
    // copies are looked for in dir_. They are passed along with --list too, unless a caller gives
    // others.
    BinaryRun run(const Bytes& image, const std::vector<std::string>& settings,
                  const std::vector<std::string>& dosArguments = {"A:", "C:"})
    {
        mkdisk::writeFile(imagePath(), image);
        std::vector<std::string> args{"--drive-a=" + imagePath()};
        args.insert(args.end(), settings.begin(), settings.end());
        args.push_back("-q");
        args.insert(args.end(), dosArguments.begin(), dosArguments.end());
        return testing_support::runTrovalix(args, dir_.path());
    }

    std::string imagePath() const { return (dir_ / "coco.dsk").string(); }
    bool copied(const std::string& name) const { return std::filesystem::exists(dir_ / name); }

    // googletest makes a new fixture object for each test, so no test sees files left by another.
    testing_support::TempDir dir_;
};

struct NearMissCase {
    const char* name;
    size_t size;
    // True when the dump still holds all of LAST.DAT, which is so for the cases that are too long.
    bool lastCopied;
    const char* note;
};

// googletest calls this to show a parameter in its messages; without it the struct would appear as
// raw bytes.
void PrintTo(const NearMissCase& c, std::ostream* os) { *os << c.name; }

class NearMissSize : public Run, public ::testing::WithParamInterface<NearMissCase> {};

TEST_P(NearMissSize, isReadWithTheMissingSectorsNotFoundAndOneNote)
{
    const NearMissCase& c = GetParam();
    const BinaryRun r = run(resized(thirtyFiveTracks(), c.size), {});
    // The note must be the whole of standard error: one line, with the path in front.
    EXPECT_EQ(r.err, "trovalix: " + imagePath() + ": " + c.note + "\n");
    EXPECT_EQ(testing_support::readHostFile(dir_ / "FIRST.DAT"), testing_support::asDosText(pattern(300, 1)));
    // A copy that fails part way must leave no LAST.DAT behind, so the absence is checked as well
    // as the error.
    EXPECT_EQ(copied("LAST.DAT"), c.lastCopied);
    if (c.lastCopied) {
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(testing_support::readHostFile(dir_ / "LAST.DAT"), testing_support::asDosText(pattern(2304, 2)));
    } else {
        EXPECT_EQ(r.status, 2);
        // The copying line comes first because the directory on track 17 is intact and gives the
        // full 2304 bytes; the missing sector shows only when the data is read.
        EXPECT_NE(r.out.find(testing_support::copyingLine("LAST.DAT", 2304) +
                             "\nError on Disk Operation: Requested sector not found!\n\a"),
                  std::string::npos)
            << r.out;
    }
}

// The sizes miss by 1 and by 17 sectors, the smallest and largest whole numbers of sectors below a
// track of 18. 17 short is 161280 - 4352 = 156928 bytes, which leaves only sector 1 of track 34.
// The empty prefix gives test names that start with the suite's own name.
INSTANTIATE_TEST_SUITE_P(
    , NearMissSize,
    ::testing::Values(
        NearMissCase{"oneSectorShort", fullSide - sectorBytes, false,
                     "161024 bytes are 256 short of 35 tracks on one side (161280): the last sector reads as not "
                     "found"},
        NearMissCase{"seventeenSectorsShort", fullSide - 17 * sectorBytes, false,
                     "156928 bytes are 4352 short of 35 tracks on one side (161280): the last 17 sectors read as not "
                     "found"},
        NearMissCase{"oneSectorMore", fullSide + sectorBytes, true,
                     "161536 bytes are 256 more than 35 tracks on one side (161280): the last 256 are ignored"},
        NearMissCase{"seventeenSectorsMore", fullSide + 17 * sectorBytes, true,
                     "165632 bytes are 4352 more than 35 tracks on one side (161280): the last 4352 are ignored"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Run, aDumpTooFarFromEveryDrivesSizeIsAStartUpError)
{
    // 37 * 4608 + 2304 = 172800 bytes, which is 11520 or two and a half tracks more than 35
    // tracks. That is no near miss, and the error counts whole tracks of 18 * 256 = 4608 bytes
    // before the half one.
    const BinaryRun r = run(resized(thirtyFiveTracks(), 37 * 4608 + 2304), {});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err,
              "trovalix: " + imagePath() +
                  ": malformed jvc image: the image ends inside track 37 (2304 of its 4608 bytes)\n");
    EXPECT_FALSE(copied("FIRST.DAT"));
}

// A 40-track disk on two sides as other tools write it: FFh after the
// granule table. Its back side is another disk.
Bytes fortyTracksTwoSides()
{
    mkdisk::CocoDiskBuilder front(40);
    front.addFile("HELLO", "BAS", pattern(700, 3));
    mkdisk::CocoDiskBuilder back(40);
    back.addFile("OTHER", "DAT", pattern(100, 4));
    for (mkdisk::CocoDiskBuilder* side : {&front, &back}) {
        // A 40-track side has 78 granules, two for each track but the directory's, so this fills
        // the entries from 78 to 255.
        for (int g = side->granules(); g < 256; ++g) side->setGranuleTableByte(g, 0xFF);
    }
    const Bytes image = pc::writeJvc({front.sectors(), back.sectors()}, {{18, 2}, {}});
    // Drops the two header bytes, sectors per track and sides, that the writer puts in front. What
    // remains is 2 * 40 * 4608 = 368640 bytes with the tracks of the two sides alternating.
    return Bytes(image.begin() + 2, image.end());
}

TEST_F(Run, aShortDumpOfTwoGeometriesGivesBothNotesOnOneLine)
{
    // The size is one sector short of two geometries at once. The directory has to settle which
    // one is meant, and the shortage is reported after that in the same line. HELLO.BAS is on the
    // front side, away from the cut end.
    const BinaryRun r = run(resized(fortyTracksTwoSides(), 368640 - sectorBytes), {"--list"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.err,
              "trovalix: " + imagePath() +
                  ": 368640 bytes with no header fit 80 tracks on one side or 40 tracks on two sides; read as "
                  "40 tracks on two sides, whose track 17 holds the directory; the image's 368384 bytes are "
                  "256 short of them: the last sector reads as not found\n");
    EXPECT_NE(r.out.find("HELLO    BAS"), std::string::npos) << r.out;
}

struct GeometryCase {
    const char* name;
    std::vector<std::string> settings;
    const char* listed;  // the entry or free line that shows which disk was read
    // An empty text means that standard error must be empty too.
    const char* err;
};

void PrintTo(const GeometryCase& c, std::ostream* os) { *os << c.name; }

class GivenGeometry : public Run, public ::testing::WithParamInterface<GeometryCase> {};

TEST_P(GivenGeometry, decidesHowTheDumpIsRead)
{
    const GeometryCase& c = GetParam();
    std::vector<std::string> settings = c.settings;
    settings.push_back("--list");
    const BinaryRun r = run(fortyTracksTwoSides(), settings);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find(c.listed), std::string::npos) << r.out;
    // Comparing with a std::string compares the characters; two const char pointers would be
    // compared by address.
    EXPECT_EQ(r.err, c.err == std::string() ? "" : "trovalix: " + imagePath() + ": " + c.err + "\n");
}

// HELLO.BAS takes one of 78 granules, which leaves 77. Read as 80 tracks on one side the disk has
// 79 * 2 = 158 granules, all of them free. With a geometry given, no note about the choice is
// expected. The capital X in 40X2 checks that either case is accepted.
INSTANTIATE_TEST_SUITE_P(
    , GivenGeometry,
    ::testing::Values(GeometryCase{"byEvidence",
                                   {},
                                   "HELLO    BAS  1  B  1  700 bytes\n\n77 free granules",
                                   "368640 bytes with no header fit 80 tracks on one side or 40 tracks on two sides; "
                                   "read as 40 tracks on two sides, whose track 17 holds the directory"},
                      GeometryCase{"fortyByTwo", {"--geometry-a=40x2"}, "77 free granules", ""},
                      GeometryCase{"theBackSide", {"--geometry-a=40X2", "--volume-a=1"}, "OTHER    DAT", ""},
                      // Track 17 of one side of 80 is cylinder 8 of the back side: blank.
                      GeometryCase{"eightyByOne", {"--geometry-a=80x1"}, "\n158 free granules\n", ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct GeometryError {
    const char* name;
    std::vector<std::string> settings;
    bool dmk;
    // The path is known only once the fixture has made its directory, hence the placeholder in the
    // table.
    std::string err;  // after "trovalix: "; IMAGE stands for the image's path
};

void PrintTo(const GeometryError& c, std::ostream* os) { *os << c.name; }

class GeometryErrors : public Run, public ::testing::WithParamInterface<GeometryError> {};

TEST_P(GeometryErrors, areStartUpErrors)
{
    const GeometryError& c = GetParam();
    const BinaryRun r = run(c.dmk ? pc::writeDmk({thirtyFiveTracks()}) : fortyTracksTwoSides(), c.settings);
    std::string err = c.err;
    // Replaces the first IMAGE only; texts without it, such as those about a malformed setting,
    // stay as they are.
    if (const size_t at = err.find("IMAGE"); at != std::string::npos) err.replace(at, 5, imagePath());
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "trovalix: " + err + "\n");
    // A start-up error must come before any normal output.
    EXPECT_EQ(r.out, "");
}

// 40x3 and 257x1 lie just past the limits of 2 sides and 256 tracks. The DMK case gives the
// geometry the disk really has, 35x1, so it is refused for the format and not for a wrong size.
INSTANTIATE_TEST_SUITE_P(
    , GeometryErrors,
    ::testing::Values(
        GeometryError{"threeSides",
                      {"--geometry-a=40x3"},
                      false,
                      "--geometry-a=40x3: expected TRACKSxSIDES, 1 to 256 tracks on 1 or 2 sides, such as 40x2"},
        GeometryError{"noSides",
                      {"--geometry-b=40"},
                      false,
                      "--geometry-b=40: expected TRACKSxSIDES, 1 to 256 tracks on 1 or 2 sides, such as 40x2"},
        GeometryError{"tooManyTracks",
                      {"--geometry-a=257x1"},
                      false,
                      "--geometry-a=257x1: expected TRACKSxSIDES, 1 to 256 tracks on 1 or 2 sides, such as 40x2"},
        GeometryError{"sizeDoesNotFit",
                      {"--geometry-a=35x1"},
                      false,
                      "IMAGE: 368640 bytes do not fit 35 tracks on one side, which take 161280"},
        GeometryError{
            "noImageInTheDrive", {"--geometry-b=40x2"}, false, "--geometry-b needs an image in the drive (--drive-b)"},
        GeometryError{"anImageWithAHeader",
                      {"--geometry-a=35x1"},
                      true,
                      "IMAGE: 35 tracks on one side given by hand fit only a sector dump without a header, which this "
                      "image is not"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
