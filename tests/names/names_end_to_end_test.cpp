// Source patterns, destinations and target names end to end: the binary on a
// disk built for the tests, judged by its "copying" lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "coco_disk_builder.h"
#include "support/expected_output.h"
#include "support/run_binary.h"

namespace {

using testing_support::banner;
using testing_support::BinaryRun;
using testing_support::runTrovalix;
using testing_support::TempDir;

// Starts the binary on a freshly written disk image and judges it by its output, reduced here to
// the copying lines, each of which shows source name, target name and size together. The fixture
// prepares the folders and the image and starts the run; the parameterized cases share one mixed
// disk and differ in their arguments and expected lines. Two separate tests cover a specification
// and a target name that outgrow 127 characters, where the messages and the exit status count too.
std::vector<std::string> copyingLines(const std::string& out)
{
    std::vector<std::string> lines;
    std::istringstream stream(out);
    for (std::string line; std::getline(stream, line);) {
        // An error message before the line ends in a bell, after its line feed.
        if (!line.empty() && line.front() == '\a') line.erase(0, 1);
        if (line.rfind("copying ", 0) == 0) lines.push_back(line);
    }
    return lines;
}

class NamesEndToEnd : public ::testing::Test {
protected:
    NamesEndToEnd()
    {
        std::filesystem::create_directory(dir_ / "OUT");
        std::filesystem::create_directory(dir_ / "WORK");
    }

    std::string writeImage(const mkdisk::CocoDiskBuilder& disk)
    {
        mkdisk::writeFile((dir_ / "coco.dsk").string(), disk.sectors());
        return (dir_ / "coco.dsk").string();
    }

    BinaryRun run(const mkdisk::CocoDiskBuilder& disk, std::vector<std::string> args, const std::string& input = "")
    {
        // The drive option goes in front because options end at the first argument that is not
        // one; behind the source it would be taken for the destination.
        args.insert(args.begin(), "--drive-a=" + writeImage(disk));
        return runTrovalix(args, dir_.path(), input);
    }

    TempDir dir_;
};

// HELLO.BAS (10 bytes), DATA.DAT (20), MY PROG.BAS (30), NOEXT with a blank
// extension (40).
mkdisk::CocoDiskBuilder mixedDisk()
{
    // The four sizes differ, so a byte count in a copying line tells which file was really read,
    // whatever its target is called.
    mkdisk::CocoDiskBuilder disk;
    disk.addFile("HELLO", "BAS", std::vector<uint8_t>(10, 'h'));
    disk.addFile("DATA", "DAT", std::vector<uint8_t>(20, 'd'));
    disk.addFile("MY PROG", "BAS", std::vector<uint8_t>(30, 'm'));
    disk.addFile("NOEXT", "", std::vector<uint8_t>(40, 'n'));
    return disk;
}

// The expected lines are compared as a whole list, so their order counts and must follow the order
// in which mixedDisk adds the files. An empty list states that nothing is copied.
struct CopyCase {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> lines;
};

// Test names show the case, not its bytes.
void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.name; }

class CopiedFiles : public NamesEndToEnd, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(CopiedFiles, matchTheSourceAndAreNamedAfterTheDestination)
{
    const CopyCase& c = GetParam();
    BinaryRun r = run(mixedDisk(), c.args);
    EXPECT_EQ(r.out.rfind(banner, 0), 0u) << r.out;
    EXPECT_EQ(copyingLines(r.out), c.lines) << r.out;
    EXPECT_EQ(r.out.find("Insert"), std::string::npos) << "the drives differ and -w is not an option here";
}

// The generator at the end turns the name field into the test name, so names must be unique and
// made of letters and digits, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(
    , CopiedFiles,
    ::testing::Values(
        CopyCase{"everyFileTheOneWithoutExtensionToo",
                 {"-q", "A:", "C:"},
                 {"copying A:HELLO.BAS to C:HELLO.BAS - 10 bytes", "copying A:DATA.DAT to C:DATA.DAT - 20 bytes",
                  "copying A:MY PROG.BAS to C:MY_PROG.BAS - 30 bytes", "copying A:NOEXT. to C:NOEXT - 40 bytes"}},
        CopyCase{
            "aNameWithoutExtension", {"-q", "A:NOEXT", "C:\\OUT\\"}, {"copying A:NOEXT. to C:\\OUT\\NOEXT - 40 bytes"}},
        CopyCase{"aBlankExtensionRenamed", {"-q", "A:NO*", "C:*.TXT"}, {"copying A:NOEXT. to C:NOEXT.TXT - 40 bytes"}},
        CopyCase{"aBlankExtensionIsNoStarredPartOfOne", {"-q", "A:NOEXT.*X", "C:"}, {}},
        CopyCase{
            "aSourcePatternCopiesASubset",
            {"-q", "A:*.BAS", "C:"},
            {"copying A:HELLO.BAS to C:HELLO.BAS - 10 bytes", "copying A:MY PROG.BAS to C:MY_PROG.BAS - 30 bytes"}},
        CopyCase{"questionMarksAndStarsInTheName",
                 {"-q", "a:m?*.b*", "C:"},
                 {"copying A:MY PROG.BAS to C:MY_PROG.BAS - 30 bytes"}},
        CopyCase{"anExtensionAlone", {"-q", "A:.DAT", "C:"}, {"copying A:DATA.DAT to C:DATA.DAT - 20 bytes"}},
        CopyCase{"aNameAlone", {"-q", "A:HELLO", "C:"}, {"copying A:HELLO.BAS to C:HELLO.BAS - 10 bytes"}},
        CopyCase{"aDestinationDirectory",
                 {"-q", "A:*.BAS", "C:\\OUT\\"},
                 {"copying A:HELLO.BAS to C:\\OUT\\HELLO.BAS - 10 bytes",
                  "copying A:MY PROG.BAS to C:\\OUT\\MY_PROG.BAS - 30 bytes"}},
        CopyCase{
            "aRenamingDestination",
            {"-q", "A:*.BAS", "C:*.TXT"},
            {"copying A:HELLO.BAS to C:HELLO.TXT - 10 bytes", "copying A:MY PROG.BAS to C:MY_PROG.TXT - 30 bytes"}},
        CopyCase{"oneNameForEveryFile", {"-q", "A:*.DAT", "C:NEW.TXT"}, {"copying A:DATA.DAT to C:NEW.TXT - 20 bytes"}},
        CopyCase{"anAbsentDestinationIsTheCurrentDirectory",
                 {"--current=C:\\WORK", "-q", "A:HELLO.BAS"},
                 {"copying A:HELLO.BAS to C:\\WORK\\HELLO.BAS - 10 bytes"}},
        // Options end at the first argument that is not one, so -w names the
        // destination: its "-W." stands over the first three characters.
        CopyCase{"anOptionAfterTheSourceIsTheDestination",
                 {"-q", "A:", "-w"},
                 {"copying A:HELLO.BAS to C:\\-W.LO.BAS - 10 bytes", "copying A:DATA.DAT to C:\\-W.A.DAT - 20 bytes",
                  "copying A:MY PROG.BAS to C:\\-W.PROG.BAS - 30 bytes", "copying A:NOEXT. to C:\\-W.XT - 40 bytes"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The argument has 3 + 121 + 1 = 125 characters and so still fits the command tail, but filling in
// the absent name and extension as *.* makes 128, one more than a specification may have.
TEST_F(NamesEndToEnd, anArgumentWhoseSpecificationIsTooLongIsRefused)
{
    // Only the source can be this long: the command tail holds 126 characters.
    // Without -q the notice waits for Enter first.
    const std::string argument = "A:\\" + std::string(121, 'D') + "\\";
    BinaryRun r = run(mixedDisk(), {argument}, "\n");
    const std::string refusal = banner + "\nFile specification longer than 127 characters: " + argument + "\n\a";
    // This must stop the test when the output is too short: the subtraction below is unsigned and
    // would wrap around, and substr would then throw.
    ASSERT_GE(r.out.size(), refusal.size()) << r.out;
    EXPECT_EQ(r.out.substr(r.out.size() - refusal.size()), refusal) << "after the notice's own output";
    EXPECT_EQ(r.status, 1);
}

TEST_F(NamesEndToEnd, aTargetNameTooLongSkipsThatFileAndTheWalkGoesOn)
{
    mkdisk::CocoDiskBuilder disk;
    disk.addFile("HELLO", "BAS", std::vector<uint8_t>(10, 'h'));
    disk.addFile("A", "B", std::vector<uint8_t>(5, 'a'));
    // The directory has 3 + 116 + 1 = 120 characters. HELLO.BAS would make 129 and is skipped,
    // while A.B makes 123 and is copied. The long name comes first on the disk, so the second copy
    // proves that the walk went on.
    const std::string directory = "C:\\" + std::string(116, 'D') + "\\";
    BinaryRun r = run(disk, {"-q", "A:", directory});
    EXPECT_NE(r.out.find("\nTarget name for HELLO.BAS is longer than 127 characters!\n\a"), std::string::npos) << r.out;
    EXPECT_EQ(copyingLines(r.out), std::vector<std::string>{"copying A:A.B to " + directory + "A.B - 5 bytes"});
    // One skipped file is enough for status 2, although another was copied; the refused argument
    // in the test above ends with status 1.
    EXPECT_EQ(r.status, 2);
}

}  // namespace
