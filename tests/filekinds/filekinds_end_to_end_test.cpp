// --files and --line-end end to end: one disk with a file of each kind,
// copied in every mode, with the host bytes each mode must leave written out
// here by hand; damaged programs; and --list.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "coco_disk_builder.h"
#include "support/expected_output.h"
#include "support/run_binary.h"
#include "support/test_machine.h"

namespace {

namespace fs = std::filesystem;
using testing_support::banner;
using testing_support::BinaryRun;
using testing_support::copyingLine;
using testing_support::readHostFile;
using testing_support::runTrovalix;
using testing_support::TempDir;
using Bytes = std::vector<uint8_t>;
using Files = std::map<std::string, Bytes>;

// These values go into the directory entry and come back as the third column of --list, where
// DATA.DAT shows 1 and NOTES.TXT shows 3.
constexpr uint8_t basicType = 0, dataType = 1, machineCodeType = 2, textType = 3;
// The flag tells a tokenized BASIC program from one saved as text, since both carry type 0. --list
// shows FFh as A and 00h as B.
constexpr uint8_t binaryFlag = 0x00, asciiFlag = 0xFF;

// A literal passed here ends at its first 00h, because it becomes a std::string on the way.
// Contents with zero bytes are therefore given as brace lists, or as a std::string built with an
// explicit length.
Bytes bytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

struct ProgramLine {
    uint16_t number;
    std::string text;  // tokenized, without its 00h
};

// A tokenized program as SAVE writes it: FFh, the length, then the lines
// linked as they lay in memory from 2601h, and the 0000h end link.
Bytes tokenized(const std::vector<ProgramLine>& lines)
{
    Bytes program;
    uint16_t address = 0x2601;
    for (const ProgramLine& line : lines) {
        address = static_cast<uint16_t>(address + 4 + line.text.size() + 1);
        // Link and line number are both stored high byte first, as the 6809 keeps its words.
        program.insert(program.end(),
                       {static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address),
                        static_cast<uint8_t>(line.number >> 8), static_cast<uint8_t>(line.number)});
        program.insert(program.end(), line.text.begin(), line.text.end());
        program.push_back(0x00);
    }
    program.insert(program.end(), {0x00, 0x00});
    Bytes file(3 + program.size());
    file[0] = 0xFF;
    // The length counts the lines and the end link but not the three header bytes. Two one-token
    // lines give 6 + 6 + 2 = 14, so the header is FFh 00h 0Eh and the file has 17 bytes.
    file[1] = static_cast<uint8_t>(program.size() >> 8);
    file[2] = static_cast<uint8_t>(program.size());
    std::copy(program.begin(), program.end(), file.begin() + 3);
    return file;
}

// The statements and the functions of one table, each token after a blank.
std::string tokenRun(int prefix, int first, int last)
{
    // A prefix of 0 means one-byte tokens; FFh puts the function prefix before each token. The
    // blank before the first token is why the listed lines have two blanks after their number: one
    // from the listing, one from here.
    std::string text;
    for (int token = first; token <= last; ++token) {
        text += ' ';
        if (prefix != 0) text += static_cast<char>(prefix);
        text += static_cast<char>(token);
    }
    return text;
}

// Each test gets a fresh fixture and so its own temporary folder, with the disk image beside the
// out folder that is mounted as C:. Keeping the image outside out() lets a test demand that out()
// is empty. A test that calls run() more than once replaces the image but keeps whatever earlier
// runs left in out().
class FileKinds : public ::testing::Test {
protected:
    // dir_ is already constructed when this body runs, so out() can be used here. The folder has
    // to exist before run() names it in --mount.
    FileKinds() { fs::create_directory(out()); }

    fs::path out() const { return dir_ / "out"; }

    BinaryRun run(const mkdisk::CocoDiskBuilder& disk, const std::vector<std::string>& settings,
                  const std::vector<std::string>& dosArguments = {"A:", "C:"})
    {
        mkdisk::writeFile((dir_ / "coco.dsk").string(), disk.sectors());
        // Host options come first, then the settings under test, then -q and the DOS arguments.
        // The default arguments copy the whole of A: to C:.
        std::vector<std::string> args{"--drive-a=" + (dir_ / "coco.dsk").string(), "--mount=C:" + out().string()};
        args.insert(args.end(), settings.begin(), settings.end());
        args.push_back("-q");
        args.insert(args.end(), dosArguments.begin(), dosArguments.end());
        return runTrovalix(args, dir_.path());
    }

    Files outputFiles() const { return testing_support::folderFiles(out()); }

    TempDir dir_;
};

// The disk with one file of each kind.
const Bytes asciiBasic = bytes("10 PRINT \"HI\"\r20 GOTO 10\r");
// Mixes the line ends a converter must tell apart: CR LF, two CRs in a row, a lone LF, and a last
// line that ends in 1Ah without a line end. That makes 21 bytes.
const Bytes asciiData = bytes("ONE\r\nTWO\r\rTHREE\nFOUR\x1A");
const Bytes editorText = bytes("LINE ONE\rLINE TWO\r");
// A LOADM file: a block header for 5 bytes at 0E00h, the data, and an end record with the start
// address 0E00h. The data holds 0Ah, 1Ah and 0Dh 0Ah on purpose, so any text conversion of it
// would show.
const Bytes machineCode{0x00, 0x00, 0x05, 0x0E, 0x00, 0x0A, 0x1A, 0x0D, 0x0A, 0x39, 0xFF, 0x00, 0x00, 0x0E, 0x00};
const Bytes program = tokenized({
    {10,
     "\x85 A\xB3"
     "1 \xA7 \x87\"YES\" :\x84 \x87\"NO\""},
    {20,
     "X\xB3"
     "5:\x83 COMMENT"},
    {30, "\x87\"A\x81\xA5:\x84\""},
    {40, "A:B\xB3\xFF\x94(1)"},
    {50, "\xF9\xFF\xB0\xFF\x7F"},
    {60, "\x81\xA6 100"},
    {65535, "\x82"},
});
// The ranges join without gaps: 80h to F8h for one-byte tokens, and 80h to ACh after the FFh
// prefix. F9h and FFh B0h in the program above lie just beyond them. Changing a range here means
// changing the same line of everyTokenListing.
const Bytes everyToken = tokenized({
    {1, tokenRun(0, 0x80, 0xB4)},
    {2, tokenRun(0, 0xB5, 0xCD)},
    {3, tokenRun(0, 0xCE, 0xE1)},
    {4, tokenRun(0, 0xE2, 0xF8)},
    {5, tokenRun(0xFF, 0x80, 0x93)},
    {6, tokenRun(0xFF, 0x94, 0xA1)},
    {7, tokenRun(0xFF, 0xA2, 0xA7)},
    {8, tokenRun(0xFF, 0xA8, 0xAC)},
});

// The order of the addFile calls is the order in which the tests expect the copying lines and the
// --list rows.
mkdisk::CocoDiskBuilder diskOfEveryKind()
{
    mkdisk::CocoDiskBuilder disk;
    disk.addFile("HELLO", "BAS", asciiBasic, {}, basicType, asciiFlag);
    disk.addFile("DATA", "DAT", asciiData, {}, dataType, asciiFlag);
    disk.addFile("NOTES", "TXT", editorText, {}, textType, asciiFlag);
    disk.addFile("GAME", "BIN", machineCode, {}, machineCodeType, binaryFlag);
    disk.addFile("PROGRAM", "BAS", program, {}, basicType, binaryFlag);
    disk.addFile("TOKENS", "BAS", everyToken, {}, basicType, binaryFlag);
    return disk;
}

const std::string programListing = "10 IF A=1 THEN PRINT\"YES\" ELSE PRINT\"NO\"\n"
                                   "20 X=5' COMMENT\n"
                                   "30 PRINT\"AGOTOELSE\"\n"
                                   "40 A:B=ATN(1)\n"
                                   "50 !!!\n"
                                   "60 GOSUB 100\n"
                                   "65535 REM\n";
// Written out by hand rather than built from a table, so a wrong or shifted word in the lister's
// tables cannot also be wrong here.
const std::string everyTokenListing =
    "1  FOR GO REM ' ELSE IF DATA PRINT ON INPUT END NEXT DIM READ RUN RESTORE RETURN STOP POKE CONT LIST CLEAR"
    " NEW CLOAD CSAVE OPEN CLOSE LLIST SET RESET CLS MOTOR SOUND AUDIO EXEC SKIPF TAB( TO SUB THEN NOT STEP OFF"
    " + - * / ^ AND OR > = <\n"
    "2  DEL EDIT TRON TROFF DEF LET LINE PCLS PSET PRESET SCREEN PCLEAR COLOR CIRCLE PAINT GET PUT DRAW PCOPY"
    " PMODE PLAY DLOAD RENUM FN USING\n"
    "3  DIR DRIVE FIELD FILES KILL LOAD LSET MERGE RENAME RSET SAVE WRITE VERIFY UNLOAD DSKINI BACKUP COPY DSKI$"
    " DSKO$ DOS\n"
    "4  WIDTH PALETTE HSCREEN LPOKE HCLS HCOLOR HPAINT HCIRCLE HLINE HGET HPUT HBUFF HPRINT ERR BRK LOCATE HSTAT"
    " HSET HRESET HDRAW CMP RGB ATTR\n"
    "5  SGN INT ABS USR RND SIN PEEK LEN STR$ VAL ASC CHR$ EOF JOYSTK LEFT$ RIGHT$ MID$ POINT INKEY$ MEM\n"
    "6  ATN COS TAN EXP FIX LOG POS SQR HEX$ VARPTR INSTR TIMER PPOINT STRING$\n"
    "7  CVN FREE LOC LOF MKN$ AS\n"
    "8  LPEEK BUTTON HPOINT ERNO ERLIN\n";

// Expects text with bare LF line ends; a CR already before an LF would be doubled.
std::string withCrLf(const std::string& text)
{
    std::string crlf;
    for (char c : text) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    return crlf;
}

// expected may name only some of the files. The test compares those it finds here and separately
// requires that six files were written.
struct ModeCase {
    const char* name;
    std::vector<std::string> settings;
    Files expected;
};

// GoogleTest finds this by argument lookup and uses it to print the parameter; without it a
// failure would dump the raw bytes of the struct.
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class FileKindModes : public FileKinds, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(FileKindModes, writeEachKindAsTheModeHasIt)
{
    const ModeCase& c = GetParam();
    BinaryRun r = run(diskOfEveryKind(), c.settings);
    EXPECT_EQ(r.status, 0) << r.out;
    // The sizes on the copying lines are those stored on the disk, whatever the mode writes.
    // HELLO.BAS shows 25 even in dos mode, where the host file gets 26 bytes.
    EXPECT_EQ(r.out,
              banner + copyingLine("HELLO.BAS", 25) + copyingLine("DATA.DAT", 21) + copyingLine("NOTES.TXT", 18) +
                  copyingLine("GAME.BIN", 15) + copyingLine("PROGRAM.BAS", static_cast<long>(program.size())) +
                  copyingLine("TOKENS.BAS", static_cast<long>(everyToken.size())) + "\n");
    const Files files = outputFiles();
    for (const auto& [name, content] : c.expected) {
        // The assertion stops the test here, since at() below would throw for a missing name.
        ASSERT_TRUE(files.contains(name)) << name;
        // Compared as strings so that a mismatch prints as readable text instead of a list of
        // numbers.
        EXPECT_EQ(std::string(files.at(name).begin(), files.at(name).end()),
                  std::string(content.begin(), content.end()))
            << name;
    }
    EXPECT_EQ(files.size(), 6u);
}

// Enough to state the dos result for data without a line feed; data with one also gains a CR
// before each, as asDosText is used for.
Bytes withEnd(Bytes data)
{
    data.push_back(0x1A);
    return data;
}

// In dos mode each LF gains a CR, even after a CR, and 1Ah is added at the end: 0Dh 0Ah in
// GAME.BIN becomes 0Dh 0Dh 0Ah, and its 15 bytes become 18. In auto mode a CR or CR LF in a text
// file becomes one host line end, while a lone LF and a stored 1Ah stay as they are. So THREE
// keeps its LF even with crlf. Machine code is left untouched there. The last case also passes
// each value as a separate argument instead of after an equals sign.
INSTANTIATE_TEST_SUITE_P(, FileKindModes,
                         ::testing::Values(ModeCase{"dosByDefault",
                                                    {},
                                                    {{"HELLO.BAS", bytes("10 PRINT \"HI\"\r20 GOTO 10\r\x1A")},
                                                     {"DATA.DAT", bytes("ONE\r\r\nTWO\r\rTHREE\r\nFOUR\x1A\x1A")},
                                                     {"NOTES.TXT", bytes("LINE ONE\rLINE TWO\r\x1A")},
                                                     {"GAME.BIN",
                                                      {0x00, 0x00, 0x05, 0x0E, 0x00, 0x0D, 0x0A, 0x1A, 0x0D, 0x0D, 0x0A,
                                                       0x39, 0xFF, 0x00, 0x00, 0x0E, 0x00, 0x1A}},
                                                     // Even a line number can hold a line feed.
                                                     {"PROGRAM.BAS", testing_support::asDosText(program)}}},
                                           ModeCase{
                                               "dosAsNamed", {"--files=dos"}, {{"HELLO.BAS", withEnd(asciiBasic)}}},
                                           ModeCase{"exact",
                                                    {"--files=exact"},
                                                    {{"HELLO.BAS", asciiBasic},
                                                     {"DATA.DAT", asciiData},
                                                     {"NOTES.TXT", editorText},
                                                     {"GAME.BIN", machineCode},
                                                     {"PROGRAM.BAS", program},
                                                     {"TOKENS.BAS", everyToken}}},
                                           ModeCase{"autoWithLf",
                                                    {"--files=auto"},
                                                    {{"HELLO.BAS", bytes("10 PRINT \"HI\"\n20 GOTO 10\n")},
                                                     {"DATA.DAT", bytes("ONE\nTWO\n\nTHREE\nFOUR\x1A")},
                                                     {"NOTES.TXT", bytes("LINE ONE\nLINE TWO\n")},
                                                     {"GAME.BIN", machineCode},
                                                     {"PROGRAM.BAS", bytes(programListing)},
                                                     {"TOKENS.BAS", bytes(everyTokenListing)}}},
                                           ModeCase{"autoWithCrLf",
                                                    {"--files", "auto", "--line-end", "crlf"},
                                                    {{"HELLO.BAS", bytes("10 PRINT \"HI\"\r\n20 GOTO 10\r\n")},
                                                     {"DATA.DAT", bytes("ONE\r\nTWO\r\n\r\nTHREE\nFOUR\x1A")},
                                                     {"NOTES.TXT", bytes("LINE ONE\r\nLINE TWO\r\n")},
                                                     {"GAME.BIN", machineCode},
                                                     {"PROGRAM.BAS", bytes(withCrLf(programListing))},
                                                     {"TOKENS.BAS", bytes(withCrLf(everyTokenListing))}}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A refused setting ends with status 3 and its message on the error stream, before even the banner
// is printed. The folder is checked once after the loop, as all three runs share it.
TEST_F(FileKinds, unknownValuesAreStartUpErrorsNamingTheSetting)
{
    for (const auto& [setting, message] : std::vector<std::pair<std::string, std::string>>{
             {"--files=text", "trovalix: --files=text: expected dos, exact or auto\n"},
             {"--line-end=cr", "trovalix: --line-end=cr: expected lf or crlf\n"},
             {"--list=yes", "trovalix: --list takes no value\n"}}) {
        BinaryRun r = run(diskOfEveryKind(), {setting});
        EXPECT_EQ(r.status, 3) << setting;
        EXPECT_EQ(r.err, message);
        EXPECT_EQ(r.out, "");
    }
    EXPECT_TRUE(outputFiles().empty());
}

// stored is the complete file including any header, listing is what the host file must hold, and
// problem is the message text without the exclamation mark that the test adds.
struct DamagedProgram {
    const char* name;
    Bytes stored;
    std::string listing;
    std::string problem;
};

void PrintTo(const DamagedProgram& c, std::ostream* os) { *os << c.name; }

class DamagedPrograms : public FileKinds, public ::testing::WithParamInterface<DamagedProgram> {};

TEST_P(DamagedPrograms, areListedAsFarAsTheyGoAndReported)
{
    const DamagedProgram& c = GetParam();
    mkdisk::CocoDiskBuilder disk;
    disk.addFile("PROG", "BAS", c.stored, {}, basicType, binaryFlag);
    // A sound file after the damaged one shows that the copy goes on. It has 3 + 6 + 2 = 11 bytes,
    // the size expected on its copying line.
    disk.addFile("NEXT", "BAS", tokenized({{1, "\x8A"}}), {}, basicType, binaryFlag);
    BinaryRun r = run(disk, {"--files=auto"});
    // Damage gives status 2, yet the partial listing is still written and kept.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out,
              banner + copyingLine("PROG.BAS", static_cast<long>(c.stored.size())) +
                  "\nDamaged BASIC program A:PROG.BAS: " + c.problem + "!\n\a" + copyingLine("NEXT.BAS", 11) + "\n");
    EXPECT_EQ(outputFiles(), (Files{{"PROG.BAS", bytes(c.listing)}, {"NEXT.BAS", bytes("1 END\n")}}));
}

// Meant for shortening: a keep beyond the size would pad with zeros instead.
Bytes cut(Bytes data, size_t keep)
{
    data.resize(keep);
    return data;
}

Bytes changed(Bytes data, size_t at, uint8_t value)
{
    data.at(at) = value;
    return data;
}

const Bytes twoLines = tokenized({{10, "\x87"}, {20, "\x8A"}});  // 3 + 6 + 6 + 2 bytes

INSTANTIATE_TEST_SUITE_P(, DamagedPrograms,
                         ::testing::Values(DamagedProgram{"cutShortInALine", cut(twoLines, 13), "10 PRINT\n20 \n",
                                                          "cut short in line 20, listed up to there"},
                                           DamagedProgram{"cutShortInALineNumber", cut(twoLines, 12), "10 PRINT\n",
                                                          "cut short after line 10, listed up to there"},
                                           DamagedProgram{"missingEndLink", cut(twoLines, 15), "10 PRINT\n20 END\n",
                                                          "cut short after line 20, listed up to there"},
                                           DamagedProgram{"halfAnEndLink", cut(twoLines, 16), "10 PRINT\n20 END\n",
                                                          "cut short after line 20, listed up to there"},
                                           DamagedProgram{
                                               "headerOnly", {0xFF, 0x00, 0x00}, "", "cut short before its first line"},
                                           DamagedProgram{"noHeaderIsKeptAsStored", bytes("10 PRINT\n"), "10 PRINT\n",
                                                          "no program header, copied as stored"},
                                           DamagedProgram{"tooShortForAHeader",
                                                          {0xFF, 0x00},
                                                          std::string("\xFF\0", 2),
                                                          "no program header, copied as stored"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Disk BASIC's LOAD reads to the end of the file and relinks the lines, so
// links and the header's length that disagree with the lines do not keep
// a program from loading whole.
class ProgramsLoadBasicTakesWhole : public FileKinds,
                                    public ::testing::WithParamInterface<std::pair<const char*, Bytes>> {};

TEST_P(ProgramsLoadBasicTakesWhole, areListedWithoutADamageMark)
{
    mkdisk::CocoDiskBuilder disk;
    disk.addFile("PROG", "BAS", GetParam().second, {}, basicType, binaryFlag);
    BinaryRun r = run(disk, {"--files=auto"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, banner + copyingLine("PROG.BAS", static_cast<long>(GetParam().second.size())) + "\n");
    EXPECT_EQ(outputFiles(), (Files{{"PROG.BAS", bytes("10 PRINT\n20 END\n")}}));
}

INSTANTIATE_TEST_SUITE_P(, ProgramsLoadBasicTakesWhole,
                         ::testing::Values(std::pair{"headerLengthDiffers", changed(twoLines, 2, 99)},
                                           std::pair{"aLinkPointsElsewhere", changed(twoLines, 10, 0x77)},
                                           std::pair{"linksOfAnotherLoadAddress",
                                                     changed(changed(twoLines, 3, 0x3E), 9, 0x3E)}),
                         [](const auto& info) { return std::string(info.param.first); });

TEST_F(FileKinds, aFunctionPrefixAtTheEndOfALineIsNoToken)
{
    mkdisk::CocoDiskBuilder disk;
    disk.addFile("PROG", "BAS", tokenized({{10, "A\xFF"}, {20, "\xFF\x80"}}), {}, basicType, binaryFlag);
    BinaryRun r = run(disk, {"--files=auto"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(outputFiles(), (Files{{"PROG.BAS", bytes("10 A!\n20 SGN\n")}}));
}

// One file is copied unchanged and the other converted from CR to LF, so both ways of writing meet
// the full disk. Each is too big by itself: the second fails even though the first has been
// removed, and the run goes on after the first error.
TEST_F(FileKinds, aFullDestinationDeletesTheConvertedFile)
{
    mkdisk::CocoDiskBuilder disk;
    disk.addFile("BIG", "BIN", Bytes(5000, 0x0A), {}, machineCodeType);
    disk.addFile("TEXT", "TXT", Bytes(5000, 0x0D), {}, textType, asciiFlag);
    BinaryRun r = run(disk, {"--files=auto", "--free-space=C:2"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out,
              banner + copyingLine("BIG.BIN", 5000) + "\nError writing output file C:BIG.BIN!\n\a" +
                  copyingLine("TEXT.TXT", 5000) + "\nError writing output file C:TEXT.TXT!\n\a\n");
    EXPECT_TRUE(outputFiles().empty());
}

class Listing : public FileKinds {};

TEST_F(Listing, showsEveryEntryInDirColumnsAndTheFreeGranulesAndWritesNothing)
{
    mkdisk::CocoDiskBuilder disk = diskOfEveryKind();
    // Nine full granules of 2304 bytes and 10 bytes more take a tenth granule, which gives the 10
    // and 20746 in the listing.
    disk.addFile("BIG", "DAT", Bytes(9 * 2304 + 10, 'x'), {}, dataType, binaryFlag);
    // The six small files take a granule each and BIG takes ten, so granules 16 to 67 remain. REST
    // fills these 52, which is 52 * 2304 = 119808 bytes and leaves none free.
    std::vector<int> rest;
    for (int g = 16; g < 68; ++g) rest.push_back(g);
    disk.addFile("REST", "BIN", Bytes(rest.size() * 2304, 'y'), rest, machineCodeType);
    BinaryRun r = run(disk, {"--list"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              banner +
                  "HELLO    BAS  0  A  1  25 bytes\n"
                  "DATA     DAT  1  A  1  21 bytes\n"
                  "NOTES    TXT  3  A  1  18 bytes\n"
                  "GAME     BIN  2  B  1  15 bytes\n"
                  "PROGRAM  BAS  0  B  1  " +
                  std::to_string(program.size()) +
                  " bytes\n"
                  "TOKENS   BAS  0  B  1  " +
                  std::to_string(everyToken.size()) +
                  " bytes\n"
                  "BIG      DAT  1  B  10  20746 bytes\n"
                  "REST     BIN  2  B  52  119808 bytes\n"
                  "\n0 free granules\n");
    EXPECT_TRUE(outputFiles().empty());
}

TEST_F(Listing, marksDamagedEntriesWithTheCopysMessageAndStatus)
{
    mkdisk::CocoDiskBuilder disk;
    disk.addFile("GOOD", "BAS", bytes("10 END\r"), {}, basicType, asciiFlag);
    disk.setEntry(1, mkdisk::makeEntry("LOOP", "BIN", 5, 100, machineCodeType));
    // Granules 5 and 6 point at each other, so the chain has no end. The listing counts it up to
    // 68, the number of granules on the disk, and shows 67 * 2304 - 256 + 100 = 154212 bytes.
    disk.setGranuleTableByte(5, 6);
    disk.setGranuleTableByte(6, 5);
    // The last sector claims 300 bytes, though a sector holds 256. The table byte set next marks
    // granule 7 as the last one with one sector in use, hence 1 granule and 300 bytes in the row.
    disk.setEntry(2, mkdisk::makeEntry("WIDE", "DAT", 7, 300, dataType, asciiFlag));
    disk.setGranuleTableByte(7, 0xC1);
    BinaryRun r = run(disk, {"--list"});
    EXPECT_EQ(r.status, 2);
    // Each message follows its own row, and the listing carries on to the next entry. The free
    // count is 68 less one granule for GOOD and granules 5, 6 and 7.
    EXPECT_EQ(r.out,
              banner +
                  "GOOD     BAS  0  A  1  7 bytes\n"
                  "LOOP     BIN  2  B  68  154212 bytes  damaged\n"
                  "\nDamaged directory entry A:LOOP.BIN skipped!\n\a"
                  "WIDE     DAT  1  A  1  300 bytes  damaged\n"
                  "\nDamaged directory entry A:WIDE.DAT skipped!\n\a"
                  "\n64 free granules\n");
    EXPECT_TRUE(outputFiles().empty());
}

// An empty disk is not a failed search: there is no message about matching files and the status is
// 0, unlike a pattern that matches none of the files present.
TEST_F(Listing, ofADiskWithNoFilesIsItsFreeLineAndASuccess)
{
    mkdisk::CocoDiskBuilder disk;
    BinaryRun r = run(disk, {"--list"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, banner + "\n68 free granules\n");
}

TEST_F(Listing, thatMatchesNoneOfTheDisksFilesSaysSo)
{
    mkdisk::CocoDiskBuilder disk;
    disk.addFile("HELLO", "BAS", bytes("10 END\r"), {}, basicType, asciiFlag);
    BinaryRun r = run(disk, {"--list"}, {"A:*.TXT"});
    EXPECT_EQ(r.status, 2);
    // The free line still comes before the message, and it counts the granule of the file that did
    // not match.
    EXPECT_EQ(r.out, banner + "\n67 free granules\n\nNo file matching A:*.TXT found!\n\a");
}

TEST_F(Listing, takesTheSourcePatternAndShowsNamesWithSafeGlyphs)
{
    mkdisk::CocoDiskBuilder disk;
    disk.addFile("HELLO", "BAS", bytes("10 END\r"), {}, basicType, asciiFlag);
    disk.addFile("NOTES", "TXT", bytes("X\r"), {}, textType, asciiFlag);
    // The name holds an escape character, which a terminal would obey if it were printed raw. It
    // must appear as the arrow U+2190 and count as one column: six glyphs are padded to eight.
    disk.addFile("MY\x1B[2J", "BAS", tokenized({{1, "\x8A"}}), {}, basicType, binaryFlag);
    disk.addFile("TWO WORD", "BAS", tokenized({{1, "\x8A"}}), {}, basicType, binaryFlag);
    BinaryRun r = run(disk, {"--list"}, {"A:*.BAS"});
    EXPECT_EQ(r.status, 0);
    // NOTES.TXT has no row because of the pattern, but its granule still counts as used: 68 - 4 =
    // 64.
    EXPECT_EQ(r.out,
              banner +
                  "HELLO    BAS  0  A  1  7 bytes\n"
                  "MY\u2190[2J   BAS  0  B  1  11 bytes\n"
                  "TWO WORD BAS  0  B  1  11 bytes\n"
                  "\n64 free granules\n");
    EXPECT_TRUE(outputFiles().empty());
}

// Ctrl-C before each DOS call of a run in turn: whatever the moment, each
// converted file is absent or whole (a cut-off file is never put in place),
// and the run ends with the break status.
TEST(FileKindBreaks, everyBreakLeavesNothingOrTheWholeFile)
{
    std::vector<ProgramLine> lines;
    // Ninety-nine lines, 10 to 990, give the converter a file of some length, so that breaks can
    // fall while it is being written.
    for (uint16_t number = 10; number < 1000; number += 10) lines.push_back({number, "\x87\"LINE\":\x83 TEXT"});
    mkdisk::CocoDiskBuilder disk;
    disk.addFile("LONG", "BAS", tokenized(lines), {}, basicType, binaryFlag);
    disk.addFile("CODE", "BIN", Bytes(3000, 0x0A), {}, machineCodeType);
    const CopySettings automatic{FilesMode::automatic, HostLineEnd::crlf, false};
    // Runs the copy inside the test process on a fresh machine, with Ctrl-C set for the given DOS
    // call, and returns the exit status. The call number must be in the config before the machine
    // takes it over.
    auto runBreakingAt = [&](uint32_t call, const fs::path& folder) {
        pc::MachineConfig config =
            testing_support::configWithDisk(testing_support::diskFromImage(disk.sectors()), folder.string());
        config.breakAtDosCall = call;
        testing_support::TestMachine t(std::move(config));
        return t.runProgram("-q A: C:", automatic);
    };
    TempDir whole;
    // The call number is far beyond what the run reaches, so this run is unbroken and its files
    // serve as the reference for the broken ones. The checks below make sure that the reference
    // itself is right.
    ASSERT_EQ(runBreakingAt(0xFFFFFFF, whole.path()), 0);
    const Bytes listing = readHostFile(whole / "LONG.BAS");
    ASSERT_EQ(std::string(listing.begin(), listing.begin() + 22), "10 PRINT\"LINE\"' TEXT\r\n");
    ASSERT_EQ(readHostFile(whole / "CODE.BIN"), Bytes(3000, 0x0A));
    int brokenRuns = 0;
    // The loop has no fixed end, because the number of DOS calls is not known here. It stops at
    // the first call number the run no longer reaches, and the assertion bounds it should that
    // never happen.
    for (uint32_t call = 1;; ++call) {
        ASSERT_LT(call, 400u) << "the run never ended without a break";
        TempDir folder;
        const int status = runBreakingAt(call, folder.path());
        // 130 is the break status. Any other means the run finished before its break came, and
        // then it has to be a success.
        if (status != 130) {
            EXPECT_EQ(status, 0);
            break;
        }
        int present = 0;
        for (const auto& [name, full] : {std::pair{"LONG.BAS", listing}, std::pair{"CODE.BIN", Bytes(3000, 0x0A)}}) {
            // A file that is missing after a break is allowed; one that is present must match the
            // reference byte for byte.
            if (!fs::exists(folder / name)) continue;
            ++present;
            EXPECT_EQ(readHostFile(folder / name), full) << name << " break at call " << call;
        }
        EXPECT_TRUE(fs::is_empty(folder.path()) || present > 0) << "no temporary file is left, break at call " << call;
        ++brokenRuns;
    }
    // Guards against a test that passes for nothing: if breaks stopped taking effect, the loop
    // would end at once with a clean run and no file would have been checked.
    EXPECT_GT(brokenRuns, 10) << "the breaks never met the writes of the files";
}

}  // namespace
