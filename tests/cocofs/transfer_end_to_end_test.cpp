// The file transfer end to end: the binary copies disks built for each case
// into a folder mounted as C:, judged by the files it leaves and what it says.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "coco_disk_builder.h"
#include "support/expected_output.h"
#include "support/run_binary.h"
#include "support/test_machine.h"

namespace {

using testing_support::asDosText;
using testing_support::banner;
using testing_support::copyingLine;
using testing_support::enterPrompt;
namespace fs = std::filesystem;
using testing_support::BinaryRun;
using testing_support::pattern;
using testing_support::readHostFile;
using testing_support::runTrovalix;
using testing_support::TempDir;
using Bytes = std::vector<uint8_t>;

// Each test builds a disk, hands it to run, and judges standard output, the exit status and the
// content of out, the folder mounted as C:. The image lies beside out, not in it, so outputFiles
// sees only what was there before the run and what the run left.
class Transfer : public ::testing::Test {
protected:
    Transfer() { fs::create_directory(out()); }

    fs::path out() const { return dir_ / "out"; }

    BinaryRun run(const mkdisk::CocoDiskBuilder& disk, const std::vector<std::string>& settings,
                  const std::vector<std::string>& dosArguments, const std::string& input = "")
    {
        mkdisk::writeFile((dir_ / "coco.dsk").string(), disk.sectors());
        // Order matters: settings go before -q, the first DOS argument, and a setting placed after
        // it would go to the program as options. dosArguments therefore may hold only what belongs
        // to the copy itself.
        std::vector<std::string> args{"--drive-a=" + (dir_ / "coco.dsk").string(), "--mount=C:" + out().string()};
        args.insert(args.end(), settings.begin(), settings.end());
        args.push_back("-q");
        args.insert(args.end(), dosArguments.begin(), dosArguments.end());
        return runTrovalix(args, dir_.path(), input);
    }

    // Every file of the output folder with its content.
    std::map<std::string, Bytes> outputFiles() const { return testing_support::folderFiles(out()); }

    TempDir dir_;
};

// An empty expected stands for asDosText(data), so a case whose result really is short must spell
// it out, as emptyFile does with its single 1Ah. Empty granules leave the placing to the disk
// builder.
struct ContentCase {
    const char* name;
    Bytes data;
    Bytes expected;  // empty: asDosText(data)
    std::vector<int> granules;
};

// Test names show the case, not its bytes.
void PrintTo(const ContentCase& c, std::ostream* os) { *os << c.name; }

class TransferContent : public Transfer, public ::testing::WithParamInterface<ContentCase> {};

TEST_P(TransferContent, writesTheBytesWithCrLfAndOneEndOfFileByte)
{
    const ContentCase& c = GetParam();
    mkdisk::CocoDiskBuilder disk;
    disk.addFile("FILE", "DAT", c.data, c.granules);
    BinaryRun r = run(disk, {}, {"A:", "C:"});
    EXPECT_EQ(r.out, banner + copyingLine("FILE.DAT", static_cast<long>(c.data.size())) + "\n");
    EXPECT_EQ(r.status, 0);
    const Bytes expected = c.expected.empty() ? asDosText(c.data) : c.expected;
    EXPECT_EQ(outputFiles(), (std::map<std::string, Bytes>{{"FILE.DAT", expected}}));
}

// In the first row each 0Ah becomes 0Dh 0Ah, a 0Dh stays as it is, and a 1Ah in the middle does
// not end the copy; three added bytes and the closing 1Ah turn 10 bytes into 14. The sizes meet
// edges: 612 is two sectors and 100 bytes, 2304 is nine sectors, and 2 * 2304 + 1 needs a third
// granule for one byte. Granules 33 and 34 lie on either side of track 17.
INSTANTIATE_TEST_SUITE_P(
    , TransferContent,
    ::testing::Values(ContentCase{"lineEndsAndControlBytes",
                                  {'A', 0x0A, 0x0D, 0x0A, 'B', 0x0D, 'C', 0x1A, 0x00, 0x0A},
                                  {'A', 0x0D, 0x0A, 0x0D, 0x0D, 0x0A, 'B', 0x0D, 'C', 0x1A, 0x00, 0x0D, 0x0A, 0x1A},
                                  {}},
                      ContentCase{"emptyFile", {}, {0x1A}, {}},
                      ContentCase{"threeSectorsOfTheLastGranule", pattern(612), {}, {}},
                      ContentCase{"aFullGranule", pattern(2304), {}, {}},
                      ContentCase{"moreThan64KiB", pattern(70000), {}, {}},
                      ContentCase{"granulesAroundTheDirectoryTrack", pattern(3 * 2304 - 5), {}, {33, 34, 35}},
                      ContentCase{"granulesOutOfOrder", pattern(2 * 2304 + 1), {}, {40, 2, 67}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Transfer, anEmptyFileWithOneSectorInUseHoldsOnlyTheEndByte)
{
    mkdisk::CocoDiskBuilder disk;
    disk.setEntry(0, mkdisk::makeEntry("EMPTY", "TXT", 5, 0));
    disk.setGranuleTableByte(5, 0xC1);
    BinaryRun r = run(disk, {}, {"A:", "C:"});
    EXPECT_EQ(r.out, banner + copyingLine("EMPTY.TXT", 0) + "\n");
    EXPECT_EQ(outputFiles(), (std::map<std::string, Bytes>{{"EMPTY.TXT", {0x1A}}}));
}

TEST_F(Transfer, anExistingFileIsEmptiedAndWrittenAnew)
{
    mkdisk::writeFile((out() / "FILE.DAT").string(), pattern(5000));
    mkdisk::CocoDiskBuilder disk;
    disk.addFile("FILE", "DAT", {'n', 'e', 'w'});
    BinaryRun r = run(disk, {}, {"A:", "C:"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(outputFiles(), (std::map<std::string, Bytes>{{"FILE.DAT", {'n', 'e', 'w', 0x1A}}}));
}

TEST_F(Transfer, anExistingHostNameIsMatchedWithoutRegardToCase)
{
    // The map must hold the lower-case name alone: a second file FILE.DAT beside it would fail the
    // comparison.
    mkdisk::writeFile((out() / "file.dat").string(), pattern(10));
    mkdisk::CocoDiskBuilder disk;
    disk.addFile("FILE", "DAT", {'x'});
    run(disk, {}, {"A:", "C:"});
    EXPECT_EQ(outputFiles(), (std::map<std::string, Bytes>{{"file.dat", {'x', 0x1A}}}));
}

// Disks with one bad entry between two good ones: the bad one is named and
// skipped, the walk goes on, and the run ends with status 2.
struct DamageCase {
    const char* name;
    void (*damage)(mkdisk::CocoDiskBuilder& disk);  // on entry 1, BAD.BIN, in granule 10
};

// Test names show the case, not its bytes.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class DamagedEntries : public Transfer, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedEntries, areSkippedWithAMessageAndNoFile)
{
    mkdisk::CocoDiskBuilder disk;
    // The granules are fixed so that the damage at 10 to 13 stays clear of FIRST at 0 and LAST at
    // 20. BAD has 300 bytes: two sectors of granule 10, with 44 bytes in the last.
    disk.addFile("FIRST", "BIN", pattern(100), {0});
    disk.addFile("BAD", "BIN", pattern(300), {10});
    disk.addFile("LAST", "BIN", pattern(200), {20});
    GetParam().damage(disk);
    BinaryRun r = run(disk, {}, {"A:", "C:"});
    EXPECT_EQ(r.out,
              banner + copyingLine("FIRST.BIN", 100) + "\nDamaged directory entry A:BAD.BIN skipped!\n\a" +
                  copyingLine("LAST.BIN", 200) + "\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(
        outputFiles(),
        (std::map<std::string, Bytes>{{"FIRST.BIN", asDosText(pattern(100))}, {"LAST.BIN", asDosText(pattern(200))}}));
}

// Byte 13 of an entry is the first granule, bytes 14 and 15 the bytes in the last sector, high
// byte first. 01h 01h makes 257, one too many; 80h in byte 14 sets the sign bit. C0h says no
// sector is in use while the entry still counts 44 bytes. Both cycles are entered from granule 10:
// one returns to it, the other circles between 12 and 13.
INSTANTIATE_TEST_SUITE_P(
    , DamagedEntries,
    ::testing::Values(
        DamageCase{"chainWithACycle",
                   [](mkdisk::CocoDiskBuilder& d) {
                       d.setGranuleTableByte(10, 11);
                       d.setGranuleTableByte(11, 10);
                   }},
        DamageCase{"chainOfMoreThan68Granules",
                   [](mkdisk::CocoDiskBuilder& d) {
                       d.setGranuleTableByte(10, 12);
                       d.setGranuleTableByte(12, 13);
                       d.setGranuleTableByte(13, 12);
                   }},
        DamageCase{"firstGranuleAbove67", [](mkdisk::CocoDiskBuilder& d) { d.setEntryByte(1, 13, 68); }},
        DamageCase{"firstGranuleFFh", [](mkdisk::CocoDiskBuilder& d) { d.setEntryByte(1, 13, 0xFF); }},
        DamageCase{"tenSectorsInTheLastGranule", [](mkdisk::CocoDiskBuilder& d) { d.setGranuleTableByte(10, 0xCA); }},
        DamageCase{"sectorCountWithBitFiveSet", [](mkdisk::CocoDiskBuilder& d) { d.setGranuleTableByte(10, 0xE2); }},
        DamageCase{"noSectorsUsedWithBytesInTheLastOne",
                   [](mkdisk::CocoDiskBuilder& d) { d.setGranuleTableByte(10, 0xC0); }},
        DamageCase{"lastSectorBytesAbove256",
                   [](mkdisk::CocoDiskBuilder& d) {
                       d.setEntryByte(1, 14, 0x01);
                       d.setEntryByte(1, 15, 0x01);
                   }},
        DamageCase{"lastSectorBytesNegative", [](mkdisk::CocoDiskBuilder& d) { d.setEntryByte(1, 14, 0x80); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Transfer, aLastGranuleWithNoSectorsIsNoDamageAndIsNotRead)
{
    mkdisk::CocoDiskBuilder disk;
    // Granule 3 is the second half of track 1, sectors 10 to 18, which is where the fault sits.
    // C0h with 0 bytes agrees with itself, unlike the damaged case that keeps 44 bytes.
    disk.setEntry(0, mkdisk::makeEntry("NONE", "BIN", 3, 0));
    disk.setGranuleTableByte(3, 0xC0);
    // A read of granule 3 would fail; an INT 13h call with a count of 0 is never made.
    BinaryRun r = run(disk, {"--disk-fault=A:1:10:10h"}, {"A:", "C:"});
    EXPECT_EQ(r.out, banner + copyingLine("NONE.BIN", 0) + "\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(outputFiles(), (std::map<std::string, Bytes>{{"NONE.BIN", {0x1A}}}));
}

TEST_F(Transfer, aReadErrorInTheSecondGranuleLeavesTheExistingFileAlone)
{
    mkdisk::writeFile((out() / "DATA.DAT").string(), {'o', 'l', 'd'});
    mkdisk::CocoDiskBuilder disk;
    // 3000 bytes are 2304 in granule 4 and 696 in granule 9, that is sectors 10 to 12 of track 4.
    // The fault is in sector 12, the last one the file uses, so the old file has to survive even
    // the latest read error.
    disk.addFile("DATA", "DAT", pattern(3000), {4, 9});
    disk.addFile("NEXT", "DAT", pattern(10), {20});
    BinaryRun r = run(disk, {"--disk-fault=A:4:12:10h"}, {"A:", "C:"});
    EXPECT_EQ(r.out,
              banner + copyingLine("DATA.DAT", 3000) +
                  "\nError on Disk Operation: Data error on read (CRC or ECC)!\n\a" + copyingLine("NEXT.DAT", 10) +
                  "\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(outputFiles(),
              (std::map<std::string, Bytes>{{"DATA.DAT", {'o', 'l', 'd'}}, {"NEXT.DAT", asDosText(pattern(10))}}));
}

TEST_F(Transfer, notEnoughMemoryNamesTheBlockAndTheFileAndCopiesTheRest)
{
    mkdisk::CocoDiskBuilder disk;
    // Blocks are whole sectors: 3000 bytes take 12 of them, 3072 bytes, and 700 take 3, 768 bytes.
    // SMALL comes second to show that the failure does not end the walk.
    disk.addFile("BIG", "BIN", pattern(3000));
    disk.addFile("SMALL", "BIN", pattern(700));
    // 1 KiB of arena leaves 1008 bytes for blocks: 768 fit, 3072 do not.
    BinaryRun r = run(disk, {"--memory=1"}, {"A:", "C:"});
    EXPECT_EQ(r.out,
              banner + copyingLine("BIG.BIN", 3000) +
                  "\a\nTried to allocate 3072 bytes of memory!\nInsufficient memory to copy A:BIG.BIN!\n\a" +
                  copyingLine("SMALL.BIN", 700) + "\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(outputFiles(), (std::map<std::string, Bytes>{{"SMALL.BIN", asDosText(pattern(700))}}));
}

TEST_F(Transfer, memoryIsGivenBackAfterEveryFile)
{
    mkdisk::CocoDiskBuilder disk;
    // Each file needs 768 bytes, so six need 4608 where 1008 are to be had; the second file would
    // already fail if the first block were kept.
    for (int i = 0; i < 6; ++i) disk.addFile("F" + std::to_string(i), "BIN", pattern(600, i));
    BinaryRun r = run(disk, {"--memory=1"}, {"A:", "C:"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(outputFiles().size(), 6u);
}

// A destination that fills up: the message, no partial file, and the walk
// goes on with the room the deleted file gave back.
struct FullCase {
    const char* name;
    size_t bigBytes;
    // Passed on as text after --free-space=C:. With 1 a file of 900 bytes fits and one of 3000
    // does not.
    std::string freeSpace;
};

// Test names show the case, not its bytes.
void PrintTo(const FullCase& c, std::ostream* os) { *os << c.name; }

class FullDestination : public Transfer, public ::testing::WithParamInterface<FullCase> {};

TEST_P(FullDestination, deletesThePartialFileAndGoesOn)
{
    const FullCase& c = GetParam();
    mkdisk::CocoDiskBuilder disk;
    disk.addFile("BIG", "BIN", pattern(c.bigBytes));
    BinaryRun r = run(disk, {"--free-space=C:" + c.freeSpace}, {"A:", "C:"});
    EXPECT_NE(r.out.find(copyingLine("BIG.BIN", static_cast<long>(c.bigBytes)) +
                         "\nError writing output file C:BIG.BIN!\n\a"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(outputFiles().count("BIG.BIN"), 0u);
}

INSTANTIATE_TEST_SUITE_P(, FullDestination,
                         ::testing::Values(FullCase{"inTheMiddle", 3000, "1"},
                                           FullCase{"atTheLastBlockOnClose", 100, "0"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Transfer, theNextFileFitsInTheRoomADeletedFileGaveBack)
{
    // BIG uses up the room before it fails. SMALL comes after it on the disk and fits only once
    // the partial BIG.BIN is gone and its room counted as free again.
    mkdisk::CocoDiskBuilder disk;
    disk.addFile("BIG", "BIN", pattern(3000));
    disk.addFile("SMALL", "BIN", pattern(900));
    BinaryRun r = run(disk, {"--free-space=C:1"}, {"A:", "C:"});
    EXPECT_EQ(r.out,
              banner + copyingLine("BIG.BIN", 3000) + "\nError writing output file C:BIG.BIN!\n\a" +
                  copyingLine("SMALL.BIN", 900) + "\n");
    EXPECT_EQ(outputFiles(), (std::map<std::string, Bytes>{{"SMALL.BIN", asDosText(pattern(900))}}));
}

TEST_F(Transfer, aFolderUnderTheTargetNameCannotBeOpened)
{
    fs::create_directory(out() / "HELLO.BAS");
    mkdisk::CocoDiskBuilder disk;
    disk.addFile("HELLO", "BAS", pattern(10));
    BinaryRun r = run(disk, {}, {"A:", "C:"});
    EXPECT_EQ(r.out, banner + copyingLine("HELLO.BAS", 10) + "\nError opening output file C:HELLO.BAS!\n\a\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(fs::is_empty(out() / "HELLO.BAS"));
}

// Names that try to reach outside the destination folder: nothing outside
// it is created or changed, and nothing is followed out of it.
class Confinement : public Transfer {
protected:
    // Transfer's constructor has made out by now. outside is its neighbour, one step up from the
    // mounted folder, and KEEP.TXT is the file the tests tempt the program to overwrite.
    Confinement()
    {
        fs::create_directory(dir_ / "outside");
        mkdisk::writeFile((dir_ / "outside" / "KEEP.TXT").string(), {'k', 'e', 'e', 'p'});
    }

    // Call after run, which writes coco.dsk: the count of 3 takes in that file, out and outside.
    // Further names are reported one by one in the loop. The last line finds files added beside
    // KEEP.TXT.
    void expectOutsideUntouched()
    {
        EXPECT_EQ(readHostFile(dir_ / "outside" / "KEEP.TXT"), (Bytes{'k', 'e', 'e', 'p'}));
        size_t entries = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir_.path())) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "out" || name == "outside" || name == "coco.dsk") << name;
            ++entries;
        }
        EXPECT_EQ(entries, 3u);
        EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "outside"), {}), 1);
    }
};

TEST_F(Confinement, aDestinationAboveTheRootIsRefused)
{
    mkdisk::CocoDiskBuilder disk;
    disk.addFile("KEEP", "TXT", pattern(10));
    // Followed on the host, this would be the folder that holds out and outside. The message is
    // checked only up to C:\, so the rest of the path is free.
    BinaryRun r = run(disk, {}, {"A:", "C:\\..\\"});
    EXPECT_NE(r.out.find("\nError opening output file C:\\"), std::string::npos) << r.out;
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(outputFiles().empty());
    expectOutsideUntouched();
}

TEST_F(Confinement, aLinkAtTheTargetNameIsNotFollowed)
{
    // The link has the very name the copy will use, so following it would write over
    // outside/KEEP.TXT. It must also still be a link afterwards, not replaced by a file.
    fs::create_symlink(dir_ / "outside" / "KEEP.TXT", out() / "KEEP.TXT");
    mkdisk::CocoDiskBuilder disk;
    disk.addFile("KEEP", "TXT", pattern(10));
    BinaryRun r = run(disk, {}, {"A:", "C:"});
    EXPECT_EQ(r.out, banner + copyingLine("KEEP.TXT", 10) + "\nError opening output file C:KEEP.TXT!\n\a\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(fs::is_symlink(out() / "KEEP.TXT"));
    expectOutsideUntouched();
}

TEST_F(Confinement, aLinkToAFolderOutsideLeadsNowhere)
{
    // A file written through the link would appear as outside/NEW.TXT, where the count of one
    // entry in expectOutsideUntouched finds it.
    fs::create_directory_symlink(dir_ / "outside", out() / "LINK");
    mkdisk::CocoDiskBuilder disk;
    disk.addFile("NEW", "TXT", pattern(10));
    BinaryRun r = run(disk, {}, {"A:", "C:\\LINK\\"});
    EXPECT_NE(r.out.find("\nError opening output file C:\\LINK\\NEW.TXT!\n\a"), std::string::npos) << r.out;
    expectOutsideUntouched();
}

TEST_F(Confinement, aLinkToAFolderInsideIsFollowed)
{
    fs::create_directory(out() / "REAL");
    fs::create_directory_symlink(out() / "REAL", out() / "ALIAS");
    mkdisk::CocoDiskBuilder disk;
    disk.addFile("NEW", "TXT", {'n'});
    BinaryRun r = run(disk, {}, {"A:", "C:\\ALIAS\\"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(readHostFile(out() / "REAL" / "NEW.TXT"), (Bytes{'n', 0x1A}));
}

TEST_F(Confinement, deviceNamesAreDevicesAndNeverHostFiles)
{
    // NUL takes its copy silently, CON prints it and PRN refuses it, despite their extensions. For
    // CON 0Ah appears as a carriage return and newline, and the closing 1Ah as a right arrow. PRN
    // alone gives the run its status 2.
    mkdisk::CocoDiskBuilder disk;
    disk.addFile("NUL", "BAS", pattern(10));
    disk.addFile("CON", "TXT", {'h', 'i', 0x0A});
    disk.addFile("PRN", "BAS", pattern(10));
    BinaryRun r = run(disk, {}, {"A:", "C:"});
    EXPECT_EQ(r.out,
              banner + copyingLine("NUL.BAS", 10) + copyingLine("CON.TXT", 3) + "hi\r\n\u2192" +
                  copyingLine("PRN.BAS", 10) + "\nError writing output file C:PRN.BAS!\n\a\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(outputFiles().empty());
    expectOutsideUntouched();
}

// Prompts with two files in one directory sector (Enter fed on standard input).
TEST_F(Transfer, waitFlagPromptsForEachDiskOnceAFile)
{
    mkdisk::CocoDiskBuilder disk;
    disk.addFile("ONE", "BIN", pattern(10));
    disk.addFile("TWO", "BIN", pattern(3000));
    // Five prompts are expected, so the six returns leave one to spare. ONE is announced after
    // both prompts for the CoCo disk, TWO before its own.
    BinaryRun r = run(disk, {}, {"-w", "A:", "C:"}, std::string(6, '\r'));
    EXPECT_EQ(r.out,
              banner + "\nInsert CoCo disk into drive A: and" + enterPrompt + "\nInsert CoCo disk into drive A and" +
                  enterPrompt + copyingLine("ONE.BIN", 10) + "\nInsert DOS disk into drive C: and" + enterPrompt +
                  copyingLine("TWO.BIN", 3000) + "\nInsert CoCo disk into drive A: and" + enterPrompt +
                  "\nInsert DOS disk into drive C: and" + enterPrompt + "\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(outputFiles().size(), 2u);
}

TEST_F(Transfer, oneDriveForBothDisksPromptsWithoutTheWaitFlag)
{
    mkdisk::CocoDiskBuilder disk;
    disk.addFile("ONE", "BIN", pattern(10));
    disk.addFile("TWO", "BIN", pattern(20));
    // Writes the image itself instead of calling run, which would mount out as C:. Here A: is both
    // the disk image and the mounted folder, which brings the prompts without -w. Enter comes as
    // newlines here, as carriage returns in the test above.
    mkdisk::writeFile((dir_ / "coco.dsk").string(), disk.sectors());
    BinaryRun r =
        runTrovalix({"--drive-a=" + (dir_ / "coco.dsk").string(), "--mount=A:" + out().string(), "-q", "A:", "A:"},
                    dir_.path(), std::string(6, '\n'));
    const std::string copy = "copying A:ONE.BIN to A:ONE.BIN - 10 bytes\n";
    const std::string copy2 = "copying A:TWO.BIN to A:TWO.BIN - 20 bytes\n";
    EXPECT_EQ(r.out,
              banner + "\nInsert CoCo disk into drive A: and" + enterPrompt + "\nInsert CoCo disk into drive A and" +
                  enterPrompt + copy + "\nInsert DOS disk into drive A: and" + enterPrompt + copy2 +
                  "\nInsert CoCo disk into drive A: and" + enterPrompt + "\nInsert DOS disk into drive A: and" +
                  enterPrompt + "\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(outputFiles(),
              (std::map<std::string, Bytes>{{"ONE.BIN", asDosText(pattern(10))}, {"TWO.BIN", asDosText(pattern(20))}}));
}

// Ctrl-C before each DOS call in turn of a run that replaces an old file:
// whatever the moment, the folder holds the old file or the whole new one,
// nothing else, and the geometry is restored.
TEST(TransferBreaks, everyBreakLeavesTheOldFileOrTheWholeNewOne)
{
    mkdisk::CocoDiskBuilder disk;
    const Bytes data = pattern(2 * 2304 + 700);
    disk.addFile("FILE", "DAT", data);
    const Bytes full = asDosText(data);
    const Bytes old{'o', 'l', 'd'};
    int keptOld = 0;
    // Has no end of its own: call grows until the break would come after the run's last DOS call,
    // the run ends without 130, and the loop leaves by break. The ASSERT keeps a run that is
    // always broken from looping for ever.
    for (uint32_t call = 1;; ++call) {
        ASSERT_LT(call, 400u) << "the run never ended without a break";
        TempDir folder;
        mkdisk::writeFile((folder / "FILE.DAT").string(), old);
        // Runs inside the test process, not through the binary, so that the machine's memory can
        // be read afterwards.
        pc::MachineConfig config =
            testing_support::configWithDisk(testing_support::diskFromImage(disk.sectors()), folder.path().string());
        config.breakAtDosCall = call;
        testing_support::TestMachine t(std::move(config), "\r\r\r\r\r\r");
        const int status = t.runProgram("-wq A: C:");
        // Read after each round, broken or not: the run must not leave with its own disk geometry
        // still set.
        EXPECT_EQ(t.machine().ram().byte(0xFEFC7 + 3), 2) << "break at call " << call;
        // One entry means no temporary file is left beside the target and the target itself is not
        // missing.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), {}), 1) << "break at call " << call;
        const Bytes file = readHostFile(folder / "FILE.DAT");
        // A status other than 130 means the break was never reached. This round is then a complete
        // run, and only the whole new file is right.
        if (status != 130) {
            EXPECT_EQ(status, 0);
            EXPECT_EQ(file, full);
            break;
        }
        EXPECT_TRUE(file == old || file == full) << "break at call " << call;
        if (file == old) ++keptOld;
    }
    // Guards the loop against proving too little: at least 13 breaks must have found the old file
    // still in place.
    EXPECT_GT(keptOld, 12) << "breaks while writing were never met";
}

}  // namespace
