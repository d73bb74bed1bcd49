// File specifications: the split of a text, trimmedLength, the current
// directory from DOS and the FileSpec of an argument, against the emulated PC.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "names/current_directory.h"
#include "names/file_spec.h"
#include "names/split_file_spec.h"
#include "names/trimmed_length.h"
#include "support/run_binary.h"
#include "support/test_machine.h"

namespace {

using testing_support::TempDir;
using testing_support::TestMachine;

// A machine whose drive C: is a fresh folder and whose current directory is
// `current` (such as C:\WORK), the folders made first.
pc::MachineConfig configWithCurrent(const TempDir& dir, const std::string& current)
{
    pc::MachineConfig config = testing_support::configWithDisk(std::nullopt, dir.path().string());
    // Drops the drive, colon and backslash, so the text must have at least those three characters
    // or substr throws. For the root nothing is left, and no folder is made.
    std::string hostPath = current.substr(3);
    for (char& c : hostPath) {
        if (c == '\\') c = '/';
    }
    if (!hostPath.empty()) std::filesystem::create_directories(dir.path() / hostPath);
    std::string error;
    EXPECT_TRUE(config.drives.setCurrent(current, error)) << error;
    return config;
}

// Returns the parsed specification and checks in passing that the returned length is that of the
// text. It suits accepted arguments; a refused one returns -1 and is tested directly.
std::string parsed(const std::string& argument)
{
    char spec[fileSpecSize];
    const int length = parseFileSpec(argument.c_str(), spec);
    EXPECT_EQ(length, static_cast<int>(std::string(spec).size())) << argument;
    return spec;
}

std::string current()
{
    // The text comes from malloc and belongs to the caller, hence the free as deleter. A null
    // result becomes a readable marker, since a std::string cannot be built from null.
    std::unique_ptr<char, decltype(&std::free)> text(currentDirectory(), &std::free);
    return text ? std::string(text.get()) : std::string("(no text)");
}

struct SpecRow {
    const char* argument;
    const char* fileSpec;
};

TEST(ParseFileSpec, fillsDefaultsCutsAndUpperCasesWithTheCurrentDirectoryWork)
{
    // Some rows follow from the split at the first dot. C:\GAMES.OLD\X.Y has the extension
    // OLD\X.Y, which is cut to OLD, so the rest of the path is lost. A.B.C keeps B.C, as that is
    // just three characters. In \PROG.BAS the leading backslash counts as part of the name, so the
    // current directory is put before it and two backslashes meet.
    const SpecRow rows[] = {
        {"", "C:\\WORK\\*.*"},
        {"A:", "A:*.*"},
        {"b:", "B:*.*"},
        {"a:prog.bas", "A:PROG.BAS"},
        {"PROG", "C:\\WORK\\PROG.*"},
        {"PROG.", "C:\\WORK\\PROG.*"},
        {"A:.BAS", "A:*.BAS"},
        {".BAS", "C:\\WORK\\*.BAS"},
        {"A:\\", "A:\\*.*"},
        {"VERYLONGNAME.TEXTS", "C:\\WORK\\VERYLONG.TEX"},
        {"A:P?OG*.B*", "A:P?OG*.B*"},
        {"A.B.C", "C:\\WORK\\A.B.C"},
        {"A:\\DIR\\PROG.BAS", "A:\\DIR\\PROG.BAS"},
        {"\\PROG.BAS", "C:\\WORK\\\\PROG.BAS"},
        {"C:\\GAMES.OLD\\X.Y", "C:\\GAMES.OLD"},
        {"\\dir\\x", "\\DIR\\X.*"},
        {"b:my\xe9prog.bas", "B:MY\xe9PROG.BAS"},
        {"PROG  ", "C:\\WORK\\PROG.*"},
    };
    // The folder is declared before the machine so that it is destroyed after it; the machine's
    // drive C: lies in it.
    TempDir dir;
    TestMachine t(configWithCurrent(dir, "C:\\WORK"));
    for (const SpecRow& row : rows) EXPECT_EQ(parsed(row.argument), row.fileSpec) << "argument " << row.argument;
    EXPECT_EQ(t.console().out, "");
}

// The root's text already ends in a backslash, while that of a deeper directory such as C:\WORK
// needs one added before the name.
TEST(ParseFileSpec, atTheRootNoSecondBackslashIsAdded)
{
    TempDir dir;
    TestMachine t(configWithCurrent(dir, "C:\\"));
    EXPECT_EQ(parsed(""), "C:\\*.*");
    EXPECT_EQ(parsed("PROG.BAS"), "C:\\PROG.BAS");
}

TEST(ParseFileSpec, withoutTheCurrentDirectoryTheCurrentDrivesRootIsUsed)
{
    TempDir dir;
    pc::MachineConfig config = configWithCurrent(dir, "C:\\WORK");
    std::string error;
    // D: is mounted on the same folder, so D:\WORK exists as well. With D: as the current drive
    // the result shows that the fallback takes that drive and not a fixed C:.
    ASSERT_TRUE(config.drives.mount('D', dir.path(), error)) << error;
    ASSERT_TRUE(config.drives.setCurrent("D:\\WORK", error)) << error;
    // DOS 1.10 knows no directories, which is why the current directory has no text here. The
    // version must be set before the configuration is moved into the machine.
    config.dosVersion = pc::DosVersion{1, 10};
    TestMachine t(std::move(config));
    EXPECT_EQ(current(), "(no text)");
    EXPECT_EQ(parsed("*.BAS"), "D:\\*.BAS");
}

TEST(ParseFileSpec, aSpecificationLongerThanItsFieldIsRefused)
{
    TempDir dir;
    TestMachine t(configWithCurrent(dir, "C:\\"));
    // The missing name and extension add "*.*" to the typed directory part.
    const std::string fits = "A:\\" + std::string(120, 'd') + "\\";
    // The directory part has 3 + 120 + 1 = 124 characters, and *.* brings it to exactly 127, the
    // longest specification accepted.
    EXPECT_EQ(parsed(fits), "A:\\" + std::string(120, 'D') + "\\*.*");
    EXPECT_EQ(parsed(fits).size(), 127u);

    const std::string tooLong = "A:\\" + std::string(121, 'd') + "\\";
    // This one has 202 characters, too many even for the split, whereas the argument above, with
    // 125, splits and becomes too long only when *.* is added. Both must give the same message and
    // result.
    const std::string tooLongToSplit = "A:" + std::string(200, 'N');
    for (const std::string& argument : {tooLong, tooLongToSplit}) {
        t.console().out.clear();
        // The text put in beforehand shows that a refusal empties the field and does not just
        // leave it alone.
        char spec[fileSpecSize] = "untouched";
        EXPECT_EQ(parseFileSpec(argument.c_str(), spec), -1);
        EXPECT_STREQ(spec, "");
        EXPECT_EQ(t.console().out, "\nFile specification longer than 127 characters: " + argument + "\n\a");
    }
}

TEST(CurrentDirectory, givesDriveColonBackslashAndTheWholePath)
{
    TempDir dir;
    {
        TestMachine t(configWithCurrent(dir, "C:\\"));
        EXPECT_EQ(current(), "C:\\");
    }
    {
        TestMachine t(configWithCurrent(dir, "C:\\WORK"));
        EXPECT_EQ(current(), "C:\\WORK");
    }
    // The deepest path DOS gives: 63 characters.
    const std::string deepest = "AAAAAAA\\BBBBBBB\\CCCCCCC\\DDDDDDD\\EEEEEEE\\FFFFFFF\\GGGGGGG\\HHHHHHH";
    // Eight names of 7 characters and 7 backslashes make 56 + 7 = 63, counted without the drive,
    // the colon and the first backslash.
    ASSERT_EQ(deepest.size(), 63u);
    TestMachine t(configWithCurrent(dir, "C:\\" + deepest));
    EXPECT_EQ(current(), "C:\\" + deepest);
    EXPECT_EQ(parsed(""), "C:\\" + deepest + "\\*.*");
}

struct SplitRow {
    const char* text;
    const char* directory;
    const char* name;
    const char* extension;
};

// The split pads a short name to 8 and a short extension to 3 characters with blanks but leaves
// longer ones whole; cutting them is left to parseFileSpec. A text that is empty or blank gives
// three empty parts without padding, unlike A:, whose name and extension are blanks.
TEST(SplitFileSpec, splitsAtTheFirstDotAndTheLastSeparatorBeforeIt)
{
    const SplitRow rows[] = {
        {"A:PROG.BAS", "A:", "PROG    ", "BAS"},
        {"PROG", "", "PROG    ", "   "},
        {"A:", "A:", "        ", "   "},
        {"", "", "", ""},
        {"    ", "", "", ""},
        {"B:PROG.", "B:", "PROG    ", "   "},
        {"A.B.C", "", "A       ", "B.C"},
        {"B:MY PROG.BAS", "B:", "MY PROG ", "BAS"},
        {".BAS", "", "        ", "BAS"},
        {"C:\\WORK\\VERYLONGNAME.TEXTS  ", "C:\\WORK\\", "VERYLONGNAME", "TEXTS"},
        {"\\PROG.BAS", "", "\\PROG   ", "BAS"},
        {"A:\\.X", "A:\\", "        ", "X  "},
        {"C:\\GAMES.OLD\\X.Y", "C:\\", "GAMES   ", "OLD\\X.Y"},
        {"a/b:c.d", "a/b:", "c       ", "d  "},
    };
    for (const SplitRow& row : rows) {
        SpecParts parts;
        EXPECT_EQ(splitFileSpec(row.text, parts), 0) << row.text;
        EXPECT_STREQ(parts.directory, row.directory) << row.text;
        EXPECT_STREQ(parts.name, row.name) << row.text;
        EXPECT_STREQ(parts.extension, row.extension) << row.text;
    }
}

// A name or an extension may take up the whole text, so each of these fields must hold 127
// characters. One character more returns 1 and leaves the three parts empty.
TEST(SplitFileSpec, aTextOf127CharactersSplitsWholeAndALongerOneIsRefused)
{
    SpecParts parts;
    const std::string name(127, 'N');
    EXPECT_EQ(splitFileSpec(name.c_str(), parts), 0);
    EXPECT_EQ(parts.name, name);

    const std::string extension = "." + std::string(126, 'E');
    EXPECT_EQ(splitFileSpec(extension.c_str(), parts), 0);
    EXPECT_EQ(parts.extension, extension.substr(1));

    const std::string longer(128, 'N');
    EXPECT_EQ(splitFileSpec(longer.c_str(), parts), 1);
    EXPECT_STREQ(parts.directory, "");
    EXPECT_STREQ(parts.name, "");
    EXPECT_STREQ(parts.extension, "");
}

// A blank does not count as printable here, nor do control characters, 0x7F or 0xE9. They are
// dropped at the end only: in the row of 0x01, 0xE9 and X the last character is printable, so the
// length is 3.
TEST(TrimmedLength, countsUpToTheLastPrintableCharacter)
{
    const struct {
        const char* text;
        int length;
    } rows[] = {
        {"AB  ", 2},   {"AB\x7f", 2},    {"A B", 3},     {"   ", 0}, {"", 0},
        {"AB\xe9", 2}, {"\x01\xe9X", 3}, {"A\t\r\n", 1}, {"~!", 2},
    };
    for (const auto& row : rows) EXPECT_EQ(trimmedLength(row.text), row.length) << '"' << row.text << '"';
}

}  // namespace
