// The option scanner and the usage text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/option_scanner.h"
#include "driver/usage_text.h"
#include "support/test_machine.h"

namespace {

using testing_support::TestMachine;

struct ScanCase {
    const char* name;
    std::vector<std::string> args;  // after argument 0
    std::string letters;            // what nextOption returns before -1, in order
    // Argument 0 counts too, so with no options taken this is 1, the first word after the program
    // name.
    int indexAfter;                 // optionIndex once -1 has come back
    std::string errors;             // standard error
};

// Test names show the case, not its bytes.
void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }

class OptionScanner : public ::testing::TestWithParam<ScanCase> {};

TEST_P(OptionScanner, returnsTheLettersAndStopsAtTheFirstNonOption)
{
    const ScanCase& c = GetParam();
    TestMachine t(testing_support::configWithDisk(std::nullopt));
    std::vector<std::string> words{"TROVALIX"};
    words.insert(words.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of words, which must not grow or change from here on.
    for (std::string& w : words) argv.push_back(w.data());
    // C promises a null pointer after the last argument, so the scanner gets the same layout a
    // real main would.
    argv.push_back(nullptr);

    std::string letters;
    // The count passed includes the program name. The list holds both cases of each letter because
    // the scanner returns a letter as typed: -W gives W, not w.
    for (int16_t letter; (letter = nextOption(static_cast<int16_t>(words.size()), argv.data(), "wWqQhHsS")) != -1;) {
        letters += static_cast<char>(letter);
        // The longest expected result has seven letters. An index that stops advancing would
        // otherwise loop forever, so the test gives up at 20.
        ASSERT_LT(letters.size(), 20u) << "the scanner does not stop";
    }
    EXPECT_EQ(letters, c.letters);
    EXPECT_EQ(optionIndex, c.indexAfter);
    // Complaints belong on standard error, and standard output must stay empty.
    EXPECT_EQ(t.console().err, c.errors);
    EXPECT_EQ(t.console().out, "");
}

// In everyBadLetterReported, x and y each give a ? and a message, q is still returned, and z in
// the next word gives the last ?; both words are used up, so the index is 3. A lone dash stays in
// place at index 1, while a double dash is stepped over and leaves 2. A word that is not an option
// ends the scan, even with options after it.
INSTANTIATE_TEST_SUITE_P(
    , OptionScanner,
    ::testing::Values(ScanCase{"noArguments", {}, "", 1, ""}, ScanCase{"driveFirst", {"A:", "-w"}, "", 1, ""},
                      ScanCase{"combinedFlags", {"-wq", "A:"}, "wq", 2, ""},
                      ScanCase{"separateAndRepeated", {"-w", "-W", "-qQ", "-h", "-sS"}, "wWqQhsS", 6, ""},
                      ScanCase{"illegalAfterGood", {"-wx"}, "w?", 2, "Illegal option 'x'\n"},
                      ScanCase{"questionMark", {"-?"}, "?", 2, "Illegal option '?'\n"},
                      ScanCase{"colonIsIllegal", {"-:"}, "?", 2, "Illegal option ':'\n"},
                      ScanCase{"everyBadLetterReported",
                               {"-xyq", "-z"},
                               "??q?",
                               3,
                               "Illegal option 'x'\nIllegal option 'y'\nIllegal option 'z'\n"},
                      ScanCase{"loneDashIsAnArgument", {"-", "-w"}, "", 1, ""},
                      ScanCase{"doubleDashIsConsumed", {"--", "-w"}, "", 2, ""},
                      ScanCase{"optionsAfterAnArgumentAreArguments", {"-q", "A:", "-w"}, "q", 2, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UsageText, printsTheTwentyFiveLinesWithoutTheEndEntry)
{
    TestMachine t(testing_support::configWithDisk(std::nullopt));
    printTextBlock(usageText);
    // The comparison is exact, spacing and spelling included, so a change to the usage text has to
    // be made here as well. The entry that ends the list must not be printed.
    EXPECT_EQ(t.console().out,
              "trovalix - Program to copy files from a Radio Shack\n"
              "            Color Computer (CoCo) disk to a PC disk.\n"
              "\n"
              "Trovalix 0.1, copyright 2026 the Trovalix developers.\n"
              "Free to copy and share; see the README for the terms.\n"
              "\n"
              "Usage: trovalix [-w] [-q] [-h] [-s] [d:][file1][.ext] [d:]\n"
              "   where:\n"
              "       [-w] is the optional wait flag - it causes the program\n"
              "            to prompt the user to insert the disk in\n"
              "            the appropiate drive before reading and writing.\n"
              "       [-q] is the optional quiet flag - it causes the program\n"
              "            to skip the opening shareware commercial.\n"
              "       [-h] is the optional help flag - it prints this message\n"
              "       [-s] is the optional slow video flag - this causes\n"
              "            only BIOS calls to write to the video screen,\n"
              "            no direct writes.\n"
              "       [d:][file1][.ext] is an optional drive number, file\n"
              "            name and extension to search for on the CoCo\n"
              "            disk. Wild cards are allowed. If none is\n"
              "            specified, *.* on the current default drive\n"
              "            is used.\n"
              "       [d:] is an optional drive number of the destination\n"
              "            PC disk. If none is specified, the the current\n"
              "            default drive is used.\n");
}

TEST(PrintTextBlock, stopsAtTheFirstEndEntry)
{
    TestMachine t(testing_support::configWithDisk(std::nullopt));
    // An empty entry prints as a blank line and does not end the block. EOFX shows that the whole
    // entry has to match the end mark, not just its first three letters.
    const char* const block[] = {"one", "", "EOFX", "EOF", "never"};
    printTextBlock(block);
    EXPECT_EQ(t.console().out, "one\n\nEOFX\n");
}

}  // namespace
