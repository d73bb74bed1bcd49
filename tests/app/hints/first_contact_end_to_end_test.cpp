// First contact and scripted use, end to end on the binary: no input is no
// Ctrl-C, a run that copies nothing says so, and every failure that a host
// setting explains gets its line on standard error.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "coco_disk_builder.h"
#include "support/run_binary.h"

namespace {

using testing_support::BinaryRun;
using testing_support::runTrovalix;
using testing_support::TempDir;

// A row travels through the test in three steps: withImage fills the image's name into args and
// into the expected lines, the program runs in the fixture's folder, and status, outLines and
// errLines judge the result. Rows hold the placeholder @DISK@, so they need not know the image's
// name.
struct ContactCase {
    const char* name;
    std::vector<std::string> args;  // @DISK@ stands for the disk image
    std::string input;              // @DISK@ alone: the image's bytes
    int status;
    std::vector<std::string> outLines;  // each must appear on standard output
    std::vector<std::string> errLines;  // each must appear on standard error, which holds nothing else
};

// GoogleTest finds this by the argument's type and prints the row's name; without it a failing
// test would show the struct as raw bytes.
void PrintTo(const ContactCase& c, std::ostream* os) { *os << c.name; }

const std::string disk = "--drive-a=@DISK@";
const std::string settingNote =
    "trovalix: --drive-a=@DISK@ is a machine setting among the DOS arguments, so it goes to the program; "
    "machine settings go before the DOS arguments";
// Names the second image outright, because withImage only knows coco.dsk. The relative name works
// since each run starts in the fixture's folder.
const std::string programs = "--drive-a=programs.dsk";
const std::string programsHint =
    "trovalix: 2 programs (machine code or tokenized BASIC) were copied as DOS text, which changes their bytes; "
    "--files=exact keeps every byte, --files=auto lists BASIC programs as text";
const std::string folderPointer =
    "a CoCo disk is read from a floppy drive: give it with --drive-a=IMAGE and copy from A:";

// GoogleTest builds a new fixture for each row, so each run gets its own folder with both images
// and an empty OUT. Rows leave copies behind; a shared folder would let one row's output files
// change what the next one meets.
class FirstContact : public ::testing::TestWithParam<ContactCase> {
protected:
    FirstContact()
    {
        // HELLO.BAS has 10 bytes and NOEXT has 40, the counts the copying lines state. Rows that
        // copy this disk expect no program hint on standard error, so neither file may become one
        // that the hint counts.
        mkdisk::CocoDiskBuilder coco;
        coco.addFile("HELLO", "BAS", std::vector<uint8_t>(10, 'h'));
        coco.addFile("NOEXT", "", std::vector<uint8_t>(40, 'n'));
        mkdisk::writeFile((dir_ / "coco.dsk").string(), coco.sectors());
        // Inside the constructor this builder hides the string of the same name above. GAME has
        // the machine code type and PROG is BASIC with the binary flag, so both count as programs;
        // LIST is BASIC with the ASCII flag, holds the plain text 10 and a carriage return, and
        // does not count.
        mkdisk::CocoDiskBuilder programs;
        programs.addFile("GAME", "BIN", {0x00, 0x0A, 0x1A}, {}, machineCodeType);
        programs.addFile("PROG", "BAS", {0xFF, 0x00, 0x02, 0x00, 0x00}, {}, basicType, binaryFlag);
        programs.addFile("LIST", "BAS", {'1', '0', '\r'}, {}, basicType, asciiFlag);
        mkdisk::writeFile((dir_ / "programs.dsk").string(), programs.sectors());
        std::filesystem::create_directory(dir_ / "OUT");
    }

    // Relative to the run's working folder, so the texts that name it stay short.
    static std::string withImage(std::string text)
    {
        // The search starts anew from the front after each replacement and ends because coco.dsk
        // does not contain the placeholder. 6 is the length of @DISK@. A line may hold it twice,
        // as the hint for an image given as the source does.
        for (size_t at; (at = text.find("@DISK@")) != std::string::npos;) text.replace(at, 6, "coco.dsk");
        return text;
    }

    std::string input(const std::string& given) const
    {
        // Only the whole string stands for the image; other input, the empty string included,
        // reaches the program unchanged.
        if (given != "@DISK@") return given;
        // Binary mode keeps the sectors byte for byte where text mode would translate line ends.
        // The {} below is the end-of-stream iterator.
        std::ifstream image(dir_ / "coco.dsk", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(image), {});
    }

    static constexpr uint8_t basicType = 0, machineCodeType = 2;
    static constexpr uint8_t binaryFlag = 0x00, asciiFlag = 0xFF;
    TempDir dir_;
};

TEST_P(FirstContact, endsWithItsStatusAndSaysWhy)
{
    const ContactCase& c = GetParam();
    std::vector<std::string> args;
    for (const std::string& arg : c.args) args.push_back(withImage(arg));
    const BinaryRun r = runTrovalix(args, dir_.path(), input(c.input));
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    // Standard output is only searched: each line may stand anywhere, in no fixed order, and other
    // text around it is accepted.
    for (const std::string& line : c.outLines)
        EXPECT_NE(r.out.find(withImage(line)), std::string::npos) << line << "\n" << r.out;
    // Works on a copy, so that failures can still print the full text. Each expected line removes
    // one occurrence, which means a line listed twice, such as Illegal option 'c', must also be
    // printed twice.
    std::string rest = r.err;
    for (const std::string& line : c.errLines) {
        // The newline pins the end of the line. The start is not pinned here, but text in front of
        // a match stays in rest and fails the last check.
        const size_t at = rest.find(withImage(line) + "\n");
        // Stops the test on a miss, since erase with npos as its position would throw.
        ASSERT_NE(at, std::string::npos) << line << "\n" << r.err;
        rest.erase(at, withImage(line).size() + 1);
    }
    EXPECT_EQ(rest, "") << "more on standard error than expected";
}

// Exit statuses: 0 for a finished run, 1 for usage, 2 for a failed run, 3 for a rejected setting,
// 130 for Ctrl-C. In aSettingAfterAnOptionIsNamed the letters come from --drive-a=coco.dsk: after
// the first dash 17 characters follow, s is a real option, and the other 16 each give an error in
// turn. Renaming the image changes that list. The lambda turns the name field into the test name,
// so names must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    , FirstContact,
    ::testing::Values(
        ContactCase{"helpWithoutInputIsTheUsageText",
                    {"-h"},
                    "",
                    1,
                    {"trovalix - Program to copy files from a Radio Shack\n"},
                    {}},
        ContactCase{"aRunWithoutInputGoesPastTheNotice",
                    {disk, "A:", "C:"},
                    "",
                    0,
                    {"copying A:HELLO.BAS to C:HELLO.BAS - 10 bytes\n"},
                    {}},
        ContactCase{"ctrlCAtTheNoticeIsStillABreak", {disk, "A:", "C:"}, "\x03", 130, {"^C\n"}, {}},
        ContactCase{"promptsWithoutInputAreEnter",
                    {disk, "-w", "-q", "A:", "C:"},
                    "",
                    0,
                    {"Insert CoCo disk into drive A: and", "copying A:HELLO.BAS to C:HELLO.BAS - 10 bytes\n"},
                    {}},
        ContactCase{"aFileWithoutExtensionIsCopiedWithoutOne",
                    {disk, "-q", "A:", "C:\\OUT\\"},
                    "",
                    0,
                    {"copying A:NOEXT. to C:\\OUT\\NOEXT - 40 bytes\n"},
                    {}},
        ContactCase{"aSourceMatchingNothingIsAFailure",
                    {disk, "-q", "A:NOSUCH.BAS", "C:"},
                    "",
                    2,
                    {"\n\nNo file matching A:NOSUCH.BAS found!\n\a"},
                    {}},
        ContactCase{"anEmptyDriveBPointsToItsSetting",
                    {disk, "-q", "B:", "C:"},
                    "",
                    2,
                    {"Error on Disk Operation: Disk timed out (failed to respond)!\n\a"},
                    {"trovalix: drive B: holds no disk image; give it one with --drive-b=IMAGE"}},
        ContactCase{
            "aBareRunReadsTheFolderDriveC",
            {},
            "",
            2,
            {"Insert CoCo disk into drive C: and", "Error on Disk Operation: Illegal command passed to driver!\n"},
            {"trovalix: C: is a folder drive, not a floppy drive; " + folderPointer}},
        ContactCase{"anUnmountedLetterIsNoFloppyDrive",
                    {disk, "-q", "E:", "C:"},
                    "",
                    2,
                    {"Illegal command passed to driver!"},
                    {"trovalix: E: is not a floppy drive; " + folderPointer}},
        ContactCase{"aSettingAfterAnOptionIsNamed",
                    {"-q", disk, "A:", "C:"},
                    "",
                    1,
                    {"Usage: trovalix [-w] [-q] [-h] [-s] [d:][file1][.ext] [d:]\n"},
                    {settingNote, "Illegal option '-'", "Illegal option 'd'", "Illegal option 'r'",
                     "Illegal option 'i'", "Illegal option 'v'", "Illegal option 'e'", "Illegal option '-'",
                     "Illegal option 'a'", "Illegal option '='", "Illegal option 'c'", "Illegal option 'o'",
                     "Illegal option 'c'", "Illegal option 'o'", "Illegal option '.'", "Illegal option 'd'",
                     "Illegal option 'k'"}},  // the s of dsk is the option -s
        ContactCase{
            "aFolderWithoutItsBackslashGetsAHint",
            {disk, "-q", "A:HELLO.BAS", "C:\\OUT"},
            "",
            2,
            {"copying A:HELLO.BAS to C:\\OUT.O.BAS - 10 bytes\n", "Error opening output file C:\\OUT.O.BAS!"},
            {"trovalix: the destination C:\\OUT is a folder; end it with a backslash (C:\\OUT\\) to copy into it",
             "trovalix: cannot create C:\\OUT.O.BAS: not a valid DOS path"}},
        ContactCase{"aRelativeFolderWithoutItsBackslashToo",
                    {disk, "-q", "A:HELLO.BAS", "out"},
                    "",
                    2,
                    {},
                    {"trovalix: the destination out is a folder; end it with a backslash (out\\) to copy into it",
                     "trovalix: cannot create C:\\OUT.O.BAS: not a valid DOS path"}},
        ContactCase{"aNameThatIsNoFolderGetsNoHint",
                    {disk, "-q", "A:HELLO.BAS", "C:NEW.TXT"},
                    "",
                    0,
                    {"copying A:HELLO.BAS to C:NEW.TXT - 10 bytes\n"},
                    {}},
        ContactCase{"aNearMissOfASettingIsNamed",
                    {"--colour=never", "-q"},
                    "",
                    3,
                    {},
                    {"trovalix: unknown setting --colour; did you mean --color? (see --help)"}},
        ContactCase{"aSettingFarFromAnyIsOnlyUnknown",
                    {"--floppy=x.dsk"},
                    "",
                    3,
                    {},
                    {"trovalix: unknown setting --floppy (see --help)"}},
        ContactCase{"programsCopiedAsDosTextGetAHint", {programs, "-q", "A:", "C:"}, "", 0, {}, {programsHint}},
        ContactCase{"programsCopiedOneByOneCountThemselves",
                    {programs, "-q", "A:GAME.BIN", "C:"},
                    "",
                    0,
                    {},
                    {"trovalix: 1 program (machine code or tokenized BASIC) was copied as DOS text, which changes its "
                     "bytes; --files=exact keeps every byte, --files=auto lists BASIC programs as text"}},
        ContactCase{"anExactCopyOfProgramsGetsNoHint", {programs, "--files=exact", "-q", "A:", "C:"}, "", 0, {}, {}},
        ContactCase{"anAutoCopyOfProgramsGetsNoHint", {programs, "--files=auto", "-q", "A:", "C:"}, "", 0, {}, {}},
        ContactCase{"aListingOfProgramsGetsNoHint", {programs, "--list", "-q", "A:", "C:"}, "", 0, {}, {}},
        ContactCase{"anImageFileAsTheSourceNamesTheDriveSetting",
                    {"@DISK@"},
                    "",
                    2,
                    {},
                    {"trovalix: @DISK@ is a file here, not a CoCo drive; to copy its files put it in drive A: and copy "
                     "from A:, as in trovalix --drive-a=@DISK@ -q A: C:",
                     "trovalix: C: is a folder drive, not a floppy drive; " + folderPointer}},
        ContactCase{"wordsAfterTheDestinationAreNamed",
                    {disk, "-q", "A:", "C:", "-w", "extra"},
                    "",
                    0,
                    {"copying A:HELLO.BAS to C:HELLO.BAS - 10 bytes\n"},
                    {"trovalix: the program ignores what follows the destination: -w extra (its options go before the "
                     "source)"}},
        ContactCase{"aLineEndWithoutAutoIsAStartUpError",
                    {"--line-end=crlf", disk, "-q", "A:", "C:"},
                    "",
                    3,
                    {},
                    {"trovalix: --line-end goes with --files=auto, the only mode that writes host text lines"}},
        ContactCase{"anImageOnStandardInputIsCopied",
                    {"--drive-a=-", "-q", "A:", "C:"},
                    "@DISK@",
                    0,
                    {"copying A:HELLO.BAS to C:HELLO.BAS - 10 bytes\n"},
                    {}},
        ContactCase{"aKeyWaitWithTheImageOnStandardInputSaysWhyNoKeyIsRead",
                    {"--drive-a=-", "-w", "-q", "A:", "C:"},
                    "@DISK@",
                    0,
                    {"Insert CoCo disk into drive A: and", "copying A:HELLO.BAS to C:HELLO.BAS - 10 bytes\n"},
                    {"trovalix: standard input holds the disk image, so no key can be read from it; each key wait "
                     "goes on as Enter"}},
        ContactCase{"standardInputHoldsOneImageOnly",
                    {"--drive-a=-", "--drive-b=-", "A:", "C:"},
                    "@DISK@",
                    3,
                    {},
                    {"trovalix: standard input (-) can hold only one of --drive-a, --drive-b and --images"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
