// The batch's own units: how bytes are made safe to show, where an image's
// output goes, and what an image's outcome is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/batch/image_list.h"
#include "app/batch/image_outcome.h"
#include "coco_disk_builder.h"
#include "pc/host/files/safe_text.h"
#include "pc/images/formats/image_format.h"
#include "pc/images/formats/jvc_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

// `shown` is the exact text expected for `bytes`. `use` matters for the backslash: a note keeps
// the one in C:\X.TXT as it is, while a field doubles it, so a\b comes out as a\\b and can't be
// mistaken for an escape.
struct SafeCase {
    std::string bytes;
    pc::TextUse use;
    std::string shown;
};

class SafeText : public ::testing::TestWithParam<SafeCase> {};

TEST_P(SafeText, showsEveryByteAsOneLineNoTerminalObeys)
{
    EXPECT_EQ(pc::safeText(GetParam().bytes, GetParam().use), GetParam().shown);
}

// The bytes that are no UTF-8 fail in different ways: E9 and C3 are lead bytes without their
// continuation, C0 AF is an overlong form of a slash, and ED A0 80 encodes a surrogate. The
// literal for 9B is split before 2J because a hex escape takes every hex digit that follows, and
// would swallow the 2.
INSTANTIATE_TEST_SUITE_P(, SafeText,
                         ::testing::Values(SafeCase{"plain C:\\X.TXT", pc::TextUse::note, "plain C:\\X.TXT"},
                                           SafeCase{"a\\b", pc::TextUse::field, "a\\\\b"},
                                           SafeCase{"t\tn\nr\r", pc::TextUse::field, "t\\tn\\nr\\r"},
                                           SafeCase{"\x1b[31m\x7f", pc::TextUse::note, "\\x1b[31m\\x7f"},
                                           // C1 controls, raw or as UTF-8, and bytes that are no UTF-8.
                                           SafeCase{"\x9b"
                                                    "2J",
                                                    pc::TextUse::note, "\\x9b2J"},
                                           SafeCase{"\xc2\x9b", pc::TextUse::note, "\\xc2\\x9b"},
                                           SafeCase{"\xe9t\xc3", pc::TextUse::note, "\\xe9t\\xc3"},
                                           SafeCase{"\xc0\xaf", pc::TextUse::note, "\\xc0\\xaf"},
                                           SafeCase{"\xed\xa0\x80", pc::TextUse::note, "\\xed\\xa0\\x80"},
                                           // Host names in UTF-8 pass as they are.
                                           SafeCase{"caf\xc3\xa9 \xe2\x98\xba \xf0\x9f\x92\xbe", pc::TextUse::field,
                                                    "caf\xc3\xa9 \xe2\x98\xba \xf0\x9f\x92\xbe"}));

struct NameCase {
    std::string path;
    std::string name;
};

class OutputName : public ::testing::TestWithParam<NameCase> {};

TEST_P(OutputName, followsFromThePathAlone) { EXPECT_EQ(app::outputName(GetParam().path), GetParam().name); }

// Only the last extension goes, so adv.tar.dsk keeps .tar, and a leading dot starts a name, not an
// extension. A leading ./ and a doubled slash leave no trace in the output path.
INSTANTIATE_TEST_SUITE_P(, OutputName,
                         ::testing::Values(NameCase{"archive/games/adv.dsk", "archive/games/adv"},
                                           NameCase{"./archive//adv.dsk", "archive/adv"}, NameCase{"adv", "adv"},
                                           NameCase{"adv.tar.dsk", "adv.tar"}, NameCase{".hidden", ".hidden"}));

TEST(OutputNameOfAbsolutePath, getsTheFileNameAndAHashOfThePath)
{
    const std::string one = app::outputName("/mnt/disks/adv.dsk");
    const std::string other = app::outputName("/mnt/other/adv.dsk");
    // Four characters of "adv-" and eight of hash make twelve.
    EXPECT_TRUE(one.starts_with("adv-") && one.size() == 12) << one;
    EXPECT_NE(one, other);
    // The same path must give the same name on each call, or a later run could not find the output
    // of an earlier one.
    EXPECT_EQ(app::outputName("/mnt/disks/adv.dsk"), one);
    // A path that climbs with .. is named like an absolute one, so its output can't land above the
    // output folder.
    EXPECT_TRUE(app::outputName("../adv.dsk").starts_with("adv-"));
    EXPECT_EQ(app::outputName("a/../adv.dsk").find('/'), std::string::npos);
    // The root has no file name to build on, so "image" takes its place before the hash.
    EXPECT_TRUE(app::outputName("/").starts_with("image-"));
}

TEST(OutputNames, anImageThatWouldShareAFolderOrLogIsRefused)
{
    const app::OutputNames names =
        app::outputNames({"a/x.dsk", "a/x.vdk", "a/x.log.dsk", "a/x/y.dsk", "b.dsk", "b/c.dsk", ".trovalix-manifest.d",
                          "a/x.log/z.dsk", "c/d.dsk", "c.dsk"});
    const std::vector<std::string> expected{"a/x", "", "", "", "b", "", "", "", "c/d", ""};
    EXPECT_EQ(names.names, expected);
    for (size_t i = 0; i < expected.size(); ++i) {
        // Each image has either a name or a reason for its refusal, never both and never neither.
        EXPECT_EQ(names.refusals[i].empty(), !expected[i].empty()) << i << ": " << names.refusals[i];
    }
    // Refusals are indexed from 0, but the message counts lines from 1.
    EXPECT_EQ(names.refusals[1], "its folder or log a/x would be those of line 1");
}

struct OutcomeCase {
    const char* name;
    Bytes image;
    std::string outcome;  // with a run that saw no failure
};
// GoogleTest finds this by argument lookup and prints the case's name; without it a failure would
// dump the raw bytes of the struct.
void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }

// The builder puts ONE in directory entry 0 and TWO in entry 1, and the functions below patch the
// entries by these numbers.
mkdisk::CocoDiskBuilder twoFiles()
{
    mkdisk::CocoDiskBuilder disk;
    disk.addFile("ONE", "TXT", Bytes(300, 'x'));
    disk.addFile("TWO", "BIN", Bytes(10, 'y'));
    return disk;
}

// A first byte of 00 is how Disk BASIC marks a killed file. Only the directory is changed here, so
// the files' data and granules stay in the image.
Bytes killedOnly()
{
    mkdisk::CocoDiskBuilder disk = twoFiles();
    disk.setEntryByte(0, 0, 0x00);
    disk.setEntryByte(1, 0, 0x00);
    return disk.sectors();
}

Bytes badEntry()
{
    mkdisk::CocoDiskBuilder disk = twoFiles();
    // Byte 11 is the file type, for which Disk BASIC knows 0 to 3. Entry 0 stays sound, so one bad
    // entry is enough for a damaged disk.
    disk.setEntryByte(1, 11, 9);
    return disk.sectors();
}

Bytes noise()
{
    // The size is that of a plain 35-track image, 161,280 bytes, so the image loads and it is the
    // survey that has to turn it down.
    Bytes bytes(35 * 18 * 256);
    uint32_t seed = 12345;
    // The fixed seed gives the same noise in each run. The byte is taken from bits 16 to 23, as
    // the low bits of such a generator repeat after short periods.
    for (uint8_t& b : bytes) b = static_cast<uint8_t>((seed = seed * 1103515245 + 12345) >> 16);
    return bytes;
}

Bytes badDirectorySector()
{
    // The fifth header byte gives each sector an attribute byte, which is where a JVC image can
    // record the CRC error. Track 17, sector 3 is the first directory sector, the one with both
    // entries.
    const Bytes header{18, 1, 1, 1, 1};
    return pc::writeJvc({twoFiles().sectors()}, {header, {{17, 0, 3, pc::SectorFault::badDataCrc}}});
}

class DiskOutcome : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(DiskOutcome, saysWhatTheDiskHolds)
{
    std::string error;
    const std::optional<pc::LoadedImage> loaded = pc::loadImage(GetParam().image, "disk.dsk", error);
    ASSERT_TRUE(loaded) << error;
    // The counts of failures keep their defaults, so the outcome rests on the disk survey alone.
    app::RunFacts facts;
    facts.loaded = true;
    facts.disk = app::surveyDisk(loaded->disk);
    EXPECT_EQ(app::outcomeName(app::imageOutcome(facts)), GetParam().outcome);
}

// An image of zeros has 00 at the start of each directory entry, just as killed files do, yet it
// must come out as no-filesystem and not as empty.
INSTANTIATE_TEST_SUITE_P(, DiskOutcome,
                         ::testing::Values(OutcomeCase{"twoFiles", twoFiles().sectors(), "ok"},
                                           OutcomeCase{"formatted", mkdisk::CocoDiskBuilder().sectors(), "empty"},
                                           OutcomeCase{"killedOnly", killedOnly(), "empty"},
                                           OutcomeCase{"zeros", Bytes(35 * 18 * 256, 0), "no-filesystem"},
                                           OutcomeCase{"noise", noise(), "no-filesystem"},
                                           OutcomeCase{"badEntry", badEntry(), "damaged"},
                                           OutcomeCase{"badDirectorySector", badDirectorySector(), "damaged"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ImageOutcome, theRunDecidesWhatTheDiskDoesNot)
{
    // The facts build up from step to step. Nothing loaded means unreadable, whatever else is set.
    app::RunFacts facts;
    EXPECT_EQ(app::imageOutcome(facts), app::Outcome::unreadable);
    facts.loaded = true;
    facts.disk = {true, false, 2};
    EXPECT_EQ(app::imageOutcome(facts), app::Outcome::ok);
    facts.failed = 1;
    EXPECT_EQ(app::imageOutcome(facts), app::Outcome::writeFailed);
    // `failed` is still 1 here, so this also shows that damage outranks a failed write.
    facts.readsGivenUp = 1;
    EXPECT_EQ(app::imageOutcome(facts), app::Outcome::damaged);
}

}  // namespace
