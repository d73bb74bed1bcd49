// The main run end to end: the binary on disks built for each case, and a
// break swept over every DOS call of a run in process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "coco_disk_builder.h"
#include "support/expected_output.h"
#include "support/run_binary.h"
#include "support/test_machine.h"

namespace {

using testing_support::banner;
using testing_support::BinaryRun;
using testing_support::breakMessage;
using testing_support::copyingLine;
using testing_support::enterPrompt;
using testing_support::runTrovalix;
using testing_support::TempDir;

std::vector<uint8_t> bytes(size_t count, uint8_t value = 'x') { return std::vector<uint8_t>(count, value); }

// A disk with two files in entries 0 and 2, a killed entry between them,
// and the end mark after them.
mkdisk::CocoDiskBuilder diskWithHoles()
{
    // The files take entries 0, 1 and 2 in the order they are added. KILLED is added like the
    // others and then gets 0 as the first byte of its name, which is how a killed entry is marked.
    mkdisk::CocoDiskBuilder disk;
    disk.addFile("HELLO", "BAS", bytes(384));
    disk.addFile("KILLED", "TXT", bytes(10));
    disk.addFile("DATA", "DAT", bytes(3000));
    disk.setEntryByte(1, 0, 0x00);
    return disk;
}

// Runs the real binary. Each test gets its own fixture object and with it a temporary folder of
// its own, so images and copied files of one test are not seen by another.
class MainRun : public ::testing::Test {
protected:
    std::string writeImage(const mkdisk::CocoDiskBuilder& disk, const std::string& name = "disk.dsk")
    {
        mkdisk::writeFile((dir_ / name).string(), disk.sectors());
        return (dir_ / name).string();
    }

    // The input is everything the program can read from the keyboard. Left empty, a prompt meets
    // the end of input at once.
    BinaryRun run(std::vector<std::string> args, const std::string& input = "")
    {
        return runTrovalix(args, dir_.path(), input);
    }

    TempDir dir_;
};

TEST_F(MainRun, listsEveryLiveEntryUpToTheEndMark)
{
    const std::string image = writeImage(diskWithHoles());
    BinaryRun r = run({"--drive-a=" + image, "-q", "A:", "C:"});
    EXPECT_EQ(r.out, banner + copyingLine("HELLO.BAS", 384) + copyingLine("DATA.DAT", 3000) + "\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST_F(MainRun, walksAllSeventyTwoEntriesWhenThereIsNoEndMark)
{
    // The directory holds 72 entries, eight to a sector over nine sectors. With each of them
    // filled, the walk has to stop by count because no end mark comes.
    mkdisk::CocoDiskBuilder disk;
    std::string expected = banner;
    for (int i = 0; i < 72; ++i) {
        char name[9];
        std::snprintf(name, sizeof name, "F%02d", i);
        disk.setEntry(i, mkdisk::makeEntry(name, "BIN", 0, 1));
        expected += copyingLine(std::string(name) + ".BIN", 1);
    }
    // The 72 entries share granule 0. C1h marks it as the last granule of its file with one sector
    // in use, and the entry gives one byte in that sector, so each file is 1 byte long.
    disk.setGranuleTableByte(0, 0xC1);
    BinaryRun r = run({"--drive-a=" + writeImage(disk), "-q", "A:", "C:"});
    EXPECT_EQ(r.out, expected + "\n");
    EXPECT_EQ(r.status, 0);
}

TEST_F(MainRun, endMarkInTheFirstEntryCopiesNothingAndSaysSo)
{
    mkdisk::CocoDiskBuilder disk;
    BinaryRun r = run({"--drive-a=" + writeImage(disk), "-q", "A:", "C:"});
    // The blank line that closes the list still comes, then the message. The pattern is shown as
    // *.* although only the drive was given.
    EXPECT_EQ(r.out, banner + "\n" + "\nNo file matching A:*.* found!\n\a");
    EXPECT_EQ(r.status, 2);
}

TEST_F(MainRun, aDirectorySectorThatFailsEndsTheRun)
{
    mkdisk::CocoDiskBuilder disk;
    // F0 to F7 fill directory sector 3, and F8 and F9 fall into sector 4, the one with the fault.
    // The fault has no count, so it outlasts the four tries: eight files are copied before the
    // error ends the run.
    for (int i = 0; i < 10; ++i) disk.addFile("F" + std::to_string(i), "BIN", bytes(1));
    BinaryRun r = run({"--drive-a=" + writeImage(disk), "--disk-fault=A:17:4:10h", "-q", "A:", "C:"});
    std::string expected = banner;
    for (int i = 0; i < 8; ++i) expected += copyingLine("F" + std::to_string(i) + ".BIN", 1);
    EXPECT_EQ(r.out, expected + "\nError on Disk Operation: Data error on read (CRC or ECC)!\n\a");
    EXPECT_EQ(r.status, 2);
}

TEST_F(MainRun, aGranuleTableThatFailsEndsTheRunBeforeTheDirectory)
{
    const std::string image = writeImage(diskWithHoles());
    // Sector 2 of track 17 holds the granule table. No copying line may appear, since without the
    // table no file's sectors can be followed.
    BinaryRun r = run({"--drive-a=" + image, "--disk-fault=A:17:2:40h", "-q", "A:", "C:"});
    EXPECT_EQ(r.out, banner + "\nError on Disk Operation: Seek failure!\n\a");
    EXPECT_EQ(r.status, 2);
}

TEST_F(MainRun, retriesHideAReadThatFailsThreeTimes)
{
    const std::string image = writeImage(diskWithHoles());
    // The last part of the fault is its count. Three failures are one fewer than the tries, so the
    // output must equal that of a run without faults.
    BinaryRun r = run({"--drive-a=" + image, "--disk-fault=A:17:3:10h:3", "-q", "A:", "C:"});
    EXPECT_EQ(r.out, banner + copyingLine("HELLO.BAS", 384) + copyingLine("DATA.DAT", 3000) + "\n");
    EXPECT_EQ(r.status, 0);
}

TEST_F(MainRun, anEmptyDriveIsADiskError)
{
    BinaryRun r = run({"-q", "A:", "C:"});
    EXPECT_EQ(r.out, banner + "\nError on Disk Operation: Disk timed out (failed to respond)!\n\a");
    EXPECT_EQ(r.status, 2);
}

struct UsageCase {
    const char* name;
    std::vector<std::string> options;
    std::string errors;
    std::string beforeUsage;  // the notice's bell, unless -q
};

// Test names show the case, not its bytes.
void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

// MainRun is already a test fixture, so the parameter is added with WithParamInterface;
// TestWithParam would bring in a second Test base.
class UsageRequests : public MainRun, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(UsageRequests, printTheUsageTextAndNoBanner)
{
    const UsageCase& c = GetParam();
    std::vector<std::string> args{"--drive-a=" + writeImage(diskWithHoles())};
    args.insert(args.end(), c.options.begin(), c.options.end());
    // The Enter is there for the notice, which appears in the case without -q.
    BinaryRun r = run(args, "\r");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.errors);
    // Searching backwards from position 0 can only match at the very start, so this is a test for
    // a prefix.
    EXPECT_EQ(r.out.rfind(c.beforeUsage + "trovalix - Program to copy files from a Radio Shack\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("            default drive is used.\n"), std::string::npos);
    EXPECT_EQ(r.out.find("copying"), std::string::npos);
    EXPECT_EQ(r.out.find("Copyright 2026"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(, UsageRequests,
                         ::testing::Values(UsageCase{"helpAndQuiet", {"-h", "-q"}, "", ""},
                                           UsageCase{"quietThenHelp", {"-qH"}, "", ""},
                                           UsageCase{"illegalLetter", {"-x"}, "Illegal option 'x'\n", "\a"},
                                           UsageCase{"illegalAmongGood", {"-wqz", "A:"}, "Illegal option 'z'\n", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainRun, dosVersionBelowTwoIsRefused)
{
    BinaryRun r = run({"--drive-a=" + writeImage(diskWithHoles()), "--dos-version=1.10", "-q", "A:", "C:"});
    // The banner comes before the version check, so it is part of the output even when the run is
    // refused.
    EXPECT_EQ(r.out, banner + "Incorrect DOS version!\nMust be version 2.0 or above!\a\n");
    EXPECT_EQ(r.status, 1);
}

// 2.00 is the lowest version accepted, which guards the edge of the comparison.
TEST_F(MainRun, dosTwoIsEnough)
{
    BinaryRun r = run({"--drive-a=" + writeImage(diskWithHoles()), "--dos-version=2.00", "-q", "A:", "C:"});
    EXPECT_EQ(r.status, 0);
}

TEST_F(MainRun, sameDrivePromptsBeforeEveryDirectorySector)
{
    mkdisk::CocoDiskBuilder disk;
    // Eight files fill the first directory sector and F8 goes into the second, so the directory is
    // read twice with transfers in between.
    for (int i = 0; i < 9; ++i) disk.addFile("F" + std::to_string(i), "BIN", bytes(1));
    const std::string image = writeImage(disk);
    // A: is both the drive with the CoCo image and a mounted folder, and it is the current drive.
    // With no drives named, source and destination are therefore the same. The run asks 19 times:
    // twice at the start, 15 times for the first eight files and twice for F8; 20 line ends are
    // enough.
    BinaryRun r = run({"--drive-a=" + image, "--mount=A:.", "--current=A:\\", "-q"}, std::string(20, '\n'));
    std::string expected = banner + "\nInsert CoCo disk into drive A: and" + enterPrompt +
        "\nInsert CoCo disk into drive A and" + enterPrompt;
    // Each transfer asks for the DOS disk; every one after the first also
    // for the CoCo disk, since the one before it left the DOS geometry.
    const std::string dosPrompt = "\nInsert DOS disk into drive A: and" + enterPrompt;
    for (int i = 0; i < 8; ++i) {
        expected += "copying A:F" + std::to_string(i) + ".BIN to A:\\F" + std::to_string(i) + ".BIN - 1 bytes\n";
        if (i > 0) expected += "\nInsert CoCo disk into drive A: and" + enterPrompt;
        expected += dosPrompt;
    }
    // The prompt for a directory sector names the drive without a colon, unlike the one for a
    // transfer. F8 is the first file after that sector was read, so the CoCo disk is still in and
    // only the DOS disk is asked for.
    expected += "\nInsert CoCo disk into drive A and" + enterPrompt;
    expected += "copying A:F8.BIN to A:\\F8.BIN - 1 bytes\n" + dosPrompt + "\n";
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(r.status, 0);
}

TEST_F(MainRun, keysOtherThanEnterAreDroppedAtAPrompt)
{
    // The letters, the space and the ESC come before the first Enter. They must neither answer the
    // prompt nor be echoed, and the Enters after them carry the run to its end.
    BinaryRun r = run({"--drive-a=" + writeImage(diskWithHoles()), "-w", "-q", "A:", "C:"}, "abc \x1b\r\r\r\r\r\r");
    EXPECT_EQ(r.out.find("abc"), std::string::npos);
    EXPECT_NE(r.out.find(copyingLine("DATA.DAT", 3000)), std::string::npos);
    EXPECT_EQ(r.status, 0);
}

TEST_F(MainRun, endOfInputAtAPromptIsEnterSoTheRunGoesToItsEnd)
{
    // No input is given, so each prompt of -w meets the end of input. Treating that as a break
    // would print ^C and stop before the last file.
    BinaryRun r = run({"--drive-a=" + writeImage(diskWithHoles()), "-wq", "A:", "C:"});
    EXPECT_EQ(r.out.rfind(banner + "\nInsert CoCo disk into drive A: and" + enterPrompt, 0), 0u) << r.out;
    EXPECT_NE(r.out.find(copyingLine("DATA.DAT", 3000)), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("^C"), std::string::npos) << r.out;
    EXPECT_EQ(r.status, 0);
}

struct StartupCase {
    const char* name;
    std::vector<std::string> args;
    // Only a part of the message, because the full text can hold the path of the temporary folder,
    // which differs from run to run.
    std::string errorPart;
};

// Test names show the case, not its bytes.
void PrintTo(const StartupCase& c, std::ostream* os) { *os << c.name; }

class StartupErrors : public MainRun, public ::testing::WithParamInterface<StartupCase> {};

TEST_P(StartupErrors, areOneLineAndStatusThreeAndWriteNothing)
{
    const StartupCase& c = GetParam();
    // These two files are what the folder holds before the run; the count at the end relies on
    // there being exactly two.
    mkdisk::writeFile((dir_ / "short.dsk").string(), std::vector<uint8_t>(100, 0));
    mkdisk::writeFile((dir_ / "empty.dsk").string(), {});
    std::vector<std::string> args = c.args;
    for (std::string& a : args) {
        // The table of cases is built before the folder exists, so its path is filled in here. The
        // 5 is the length of the mark, and one mark per argument is replaced.
        if (a.find("@DIR@") != std::string::npos) a.replace(a.find("@DIR@"), 5, dir_.path().string());
    }
    BinaryRun r = run(args);
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.errorPart), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    // Counts the entries of the folder itself. More than the two images would mean that a refused
    // start had still created something.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 2) << "something was written";
}

// The value 0 for the break is refused because DOS calls are counted from 1. In commandTailTooLong
// the 130 letters alone exceed the 126 characters a DOS command tail can hold.
INSTANTIATE_TEST_SUITE_P(
    , StartupErrors,
    ::testing::Values(StartupCase{"unknownSetting", {"--floppy=x.dsk", "-q"}, "unknown setting --floppy"},
                      StartupCase{
                          "missingImage", {"--drive-a=@DIR@/nothere.dsk", "-q"}, "nothere.dsk: cannot open image"},
                      StartupCase{"emptyImage", {"--drive-a=@DIR@/empty.dsk", "-q"}, "empty.dsk: empty file"},
                      StartupCase{"headerOnlyImage", {"--drive-a=@DIR@/short.dsk", "-q"}, "short.dsk:"},
                      StartupCase{"folderAsImage", {"--drive-a=@DIR@", "-q"}, "trovalix-test-"},
                      StartupCase{"settingWithoutValue", {"--drive-b"}, "--drive-b needs a value"},
                      StartupCase{"badFault", {"--disk-fault=C:1:2:3", "-q"}, "--disk-fault=C:1:2:3"},
                      StartupCase{"badVersion", {"--dos-version=three", "-q"}, "--dos-version=three"},
                      StartupCase{"badBreak", {"--break-at=0", "-q"}, "--break-at=0"},
                      StartupCase{"mountNoFolder", {"--mount=D:@DIR@/none", "-q"}, "not a folder"},
                      StartupCase{"currentNoDirectory", {"--current=C:\\NONE", "-q"}, "no such directory"},
                      StartupCase{"commandTailTooLong", {"-q", std::string(130, 'A')}, "at most 126"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainRun, settingsTakeTheirValueAsTheNextArgumentToo)
{
    // The setting and its value are separate arguments here. The image path must not be left over
    // as an argument of the program, or it would be taken for the files to copy.
    BinaryRun r = run({"--drive-a", writeImage(diskWithHoles()), "--dos-version", "3.30", "-q", "A:", "C:"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find(copyingLine("HELLO.BAS", 384)), std::string::npos);
}

TEST_F(MainRun, disknamesCannotSendTerminalEscapes)
{
    mkdisk::CocoDiskBuilder disk;
    // Name and extension hold the beginnings of terminal control sequences. The rest of the entry
    // describes an ordinary 1-byte file, so the run does reach the line that prints the name.
    disk.setEntry(0, mkdisk::makeEntry("\x1b[2J", "\x1b]0", 0, 1));
    disk.setGranuleTableByte(0, 0xC1);
    BinaryRun r = run({"--drive-a=" + writeImage(disk), "-q", "A:", "C:"});
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
    // Byte 1Bh is a left arrow in code page 437, U+2190. Finding it shows that the byte was
    // converted and not simply dropped.
    EXPECT_NE(r.out.find("\u2190[2J"), std::string::npos) << "ESC is shown as its code page 437 glyph";
}

// Every DOS call of a run, in turn, is the one at which Ctrl-C is pressed.
TEST(BreakSweep, everyBreakEndsTheRunWithTheDiskGeometryRestored)
{
    mkdisk::CocoDiskBuilder disk = diskWithHoles();
    int handled = 0;
    // The break moves one DOS call later on each turn until a run ends without one, so the sweep
    // needs no fixed number of calls and follows the program as it changes.
    for (uint32_t call = 1;; ++call) {
        ASSERT_LT(call, 200u) << "the run never ended without a break";
        pc::MachineConfig config = testing_support::configWithDisk(testing_support::diskFromImage(disk.sectors()));
        config.breakAtDosCall = call;
        // The run stays in process so that the machine's memory can be read afterwards. Each turn
        // starts from a new machine, with Enters ready for the prompts of -w.
        testing_support::TestMachine t(std::move(config), "\r\r\r\r\r\r");
        const int status = t.runProgram("-wq A: C:");
        // Checked before the status, so it holds for the run without a break as well. A 1 left
        // here would make later DOS disk reads look for 256-byte sectors.
        EXPECT_EQ(t.machine().ram().byte(0xFEFC7 + 3), 2) << "geometry left switched, break at call " << call;
        const std::string& out = t.console().out;
        // 130 is the status of a run ended by a break. Anything else has to be the normal end with
        // 0, and it closes the sweep.
        if (status != 130) {
            // Only the exit call itself is too late for a break to matter.
            EXPECT_EQ(status, 0);
            EXPECT_EQ(out.find("^C"), std::string::npos);
            break;
        }
        // True when the output ends with the program's own break message. The size is tested first
        // because the subtraction is unsigned and would wrap on shorter output.
        const bool byHandler = out.size() >= breakMessage.size() &&
            out.compare(out.size() - breakMessage.size(), breakMessage.size(), breakMessage) == 0;
        // A break can also end the run without the program's message, with just ^C and a line end
        // from DOS. Either ending is accepted, and the geometry must be right after both.
        const bool byDos = out.size() >= 3 && out.compare(out.size() - 3, 3, "^C\n") == 0;
        EXPECT_TRUE(byHandler || byDos) << "break at call " << call << ":\n" << out;
        if (byHandler) ++handled;
    }
    // Without this the sweep would pass even if DOS ended each run and the program's own handler
    // was not reached.
    EXPECT_GT(handled, 5);
}

}  // namespace
