// The opening notice: its window, the rows, columns and colours of its lines
// on each text mode, its key wait, the screen put back after it, a screen
// too small for it, and the notice as the binary shows it in its screen log.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "coco_disk_builder.h"
#include "screen/cells.h"
#include "screen/cursor.h"
#include "screen/opening_notice.h"
#include "support/run_binary.h"
#include "support/screen_log_reader.h"
#include "support/screen_machine.h"

namespace {

using screen_test::repeated;
using screen_test::rowText;
using screen_test::ScreenMachine;

// Entry 0 colours the window, its border and its blank cells; entries 1 to 6 colour the
// paragraphs.
constexpr std::array<int16_t, noticeColourCount> colourNotice{10, 4, 2, 9, 15, 3, 13};
// What the table becomes on a monochrome screen: normal intensity (7) throughout, except that the
// bright entry 4 stays bright.
constexpr std::array<int16_t, noticeColourCount> monochromeNotice{7, 7, 7, 7, 15, 7, 7};

// The colour entry of each line, as the notice is meant to look.
const std::vector<int> wideLineColours{1, 1, 2, 2, 2, 3, 3, 4, 4, 4, 4, 5, 5, 5, 6, 6, 6, 1};
// One entry for each line of the block, blank lines included. The number beside a blank line has
// no effect on the check, as a blank line shows the window's colour across its width.
const std::vector<int> narrowLineColours{1, 1, 2, 2, 2, 2, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5, 5, 6};

void showTheNotice() { showNotice("Trovalix", narrowNotice, wideNotice, noticeColours); }

struct NoticeCase {
    const char* name;
    uint8_t mode;
    TextBlock block;
    const std::vector<int>* lineColours;
    // The border's own columns and rows, so the window of the first case is 68 - 12 + 1 = 57
    // columns wide.
    int left, top, right, bottom;
    // Where the bracket before the prompt stands in the bottom border; the closing one is 30
    // columns further on.
    int promptColumn;
    // The title with its brackets takes 12 columns. In the 57-column window 43 are left besides
    // the corners, 21 before it and 22 after it.
    std::string topBorder;
    // What noticeColours must hold after the notice. The test also takes the expected colour of
    // each cell from it.
    std::array<int16_t, noticeColourCount> coloursAfter;
};

// Test names show the case, not its bytes.
void PrintTo(const NoticeCase& c, std::ostream* os) { *os << c.name; }

const NoticeCase notices[] = {
    {"colour80", 3, wideNotice, &wideLineColours, 12, 2, 68, 23, 25,
     "╔" + repeated("═", 21) + "╡ Trovalix ╞" + repeated("═", 22) + "╗", colourNotice},
    {"colour40", 1, narrowNotice, &narrowLineColours, 1, 1, 39, 24, 5,
     "╔" + repeated("═", 12) + "╡ Trovalix ╞" + repeated("═", 13) + "╗", colourNotice},
    {"monochrome", 7, wideNotice, &wideLineColours, 12, 2, 68, 23, 25,
     "╔" + repeated("═", 21) + "╡ Trovalix ╞" + repeated("═", 22) + "╗", monochromeNotice},
};

class Notices : public ::testing::TestWithParam<NoticeCase> {};

// Rebuilds the whole window from the case and the text block and compares it cell by cell,
// borders, blank rows and lines, so that text in the wrong place or colour is found as well as
// text that is missing.
TEST_P(Notices, drawEveryLineCentredInItsParagraphColour)
{
    const NoticeCase& c = GetParam();
    ScreenMachine t(c.mode);
    directVideo = 1;
    showTheNotice();
    ASSERT_EQ(t.keys.seen.size(), 1u);
    // The page as it stood when the key was read. After showNotice returns, the old screen is back
    // and there is nothing left to look at.
    const pc::TextPage& shown = t.keys.seen[0];
    const int16_t* colours = c.coloursAfter.data();
    const int window = colours[0];

    const std::string top = rowText(shown, c.top);
    // Compares the full row, so the cells to both sides of the window must be blank too.
    EXPECT_EQ(top, std::string(c.left, ' ') + c.topBorder + std::string(shown.columns - c.right - 1, ' '));
    for (int column = c.left; column <= c.right; ++column) {
        EXPECT_EQ(shown.cell(column, c.top) >> 8, window);
        EXPECT_EQ(shown.cell(column, c.bottom) >> 8, window);
    }
    EXPECT_EQ(shown.cell(c.left, c.bottom) & 0xFF, 0xC8);
    EXPECT_EQ(shown.cell(c.right, c.bottom) & 0xFF, 0xBC);
    EXPECT_EQ(shown.cell(c.promptColumn, c.bottom) & 0xFF, 0xB5);
    EXPECT_EQ(shown.cell(c.promptColumn + 30, c.bottom) & 0xFF, 0xC6);

    const int width = c.right - c.left + 1;
    int lines = 0;
    for (; !isEndOfBlock(c.block[lines]); ++lines) {
        // The first line stands two rows below the top border, with one blank row between them.
        const int row = c.top + 2 + lines;
        const char* text = c.block[lines];
        const int length = static_cast<int>(std::strlen(text));
        // Both halves round down. Thank you., 10 characters long, in the 57-column window at
        // column 12 starts at 12 + 28 - 5 = 35.
        const int start = c.left + width / 2 - length / 2;
        const int colour = colours[(*c.lineColours)[static_cast<size_t>(lines)]];
        for (int column = c.left + 1; column < c.right; ++column) {
            const bool inText = column >= start && column < start + length;
            const uint16_t expected = inText
                ? static_cast<uint16_t>(colour << 8 | static_cast<uint8_t>(text[column - start]))
                : static_cast<uint16_t>(window << 8 | ' ');
            // Stops at the first wrong cell, because one line that is out of place would otherwise
            // report dozens.
            ASSERT_EQ(shown.cell(column, row), expected) << "line " << lines << " column " << column;
        }
    }
    EXPECT_EQ(lines, static_cast<int>(c.lineColours->size()));
    // The blank rows directly under the top border and above the bottom one: rows 3 and 22 for the
    // 18 lines of the wide block.
    for (int row : {c.top + 1, c.top + lines + 2}) {
        for (int column = c.left + 1; column < c.right; ++column) {
            EXPECT_EQ(shown.cell(column, row), window << 8 | ' ') << "row " << row << " is not blank";
        }
    }
    EXPECT_TRUE(std::equal(c.coloursAfter.begin(), c.coloursAfter.end(), noticeColours));
    // Showing the notice leaves the window's colour as the current foreground, and the output that
    // follows starts from it.
    EXPECT_EQ(screenState.foreground, window);
}

INSTANTIATE_TEST_SUITE_P(, Notices, ::testing::ValuesIn(notices),
                         [](const auto& info) { return std::string(info.param.name); });

// Fixed places written out by hand, so a mistake shared by the notice and the centring formula of
// the test above can't go unseen.
TEST(Notice, wideLinesStandWhereTheyAreMeantTo)
{
    ScreenMachine t(3);
    directVideo = 1;
    showTheNotice();
    const pc::TextPage& shown = t.keys.seen.at(0);
    EXPECT_EQ(shown.cell(17, 4) & 0xFF, 'T') << "entry 0 starts at column 17";
    EXPECT_EQ(shown.cell(14, 18) & 0xFF, static_cast<uint8_t>(wideNotice[14][0])) << "entry 14 starts at column 14";
    EXPECT_EQ(shown.cell(13, 18), 0x0A20);
    // This is entry 17, on row 2 + 2 + 17 = 21. The T (0x54) has colour 4 because the paragraph
    // colours have started again at entry 1.
    EXPECT_EQ(shown.cell(35, 21), 0x0454) << "Thank you. on row 21 from column 35, in red";
}

TEST(Notice, contactLinesFitTheirPlace)
{
    for (int entry : {7, 8, 9}) EXPECT_LE(std::strlen(wideNotice[entry]), 21u) << entry;
    // Both blocks carry the same three lines, one entry later in the narrow one, so a change to
    // one has to be made in the other.
    for (int entry : {8, 9, 10}) EXPECT_STREQ(narrowNotice[entry], wideNotice[entry - 1]);
}

class NoticePaths : public ::testing::TestWithParam<int16_t> {};

// Three keys that must be ignored, q, space and Escape, come before the Enter that closes the
// notice, so four keys are read and four pages seen.
TEST_P(NoticePaths, closeOnEnterOnlyAndLeaveTheScreenAsItWas)
{
    ScreenMachine t(3, "q \x1b\r");
    directVideo = GetParam();
    for (int16_t row = 0; row < 25; ++row) {
        setCursor(0, row);
        // Gives each row a letter of its own and one of seven backgrounds, so a row put back in
        // the wrong place is noticed: row 0 is filled with 0x1061 and row 24 with 0x4079.
        horizontalRun(static_cast<uint16_t>((row % 7 + 1) << 12 | ('a' + row)), 80);
    }
    setCursor(9, 17);
    const pc::TextPage before = t.page();
    showTheNotice();
    ASSERT_EQ(t.keys.read, 4u);
    for (const pc::TextPage& seen : t.keys.seen) {
        EXPECT_TRUE(seen.sameCells(t.keys.seen[0])) << "a key other than Enter changed the screen";
        EXPECT_FALSE(seen.cursorVisible);
    }
    EXPECT_EQ(t.page(), before);
    // One bell for the whole notice; the three ignored keys add none.
    EXPECT_EQ(t.console.out, "\a");
}

INSTANTIATE_TEST_SUITE_P(, NoticePaths, ::testing::Values(1, 0),
                         [](const auto& info) { return std::string(info.param ? "direct" : "bios"); });

TEST(Notice, bothPathsShowTheSameNotice)
{
    ScreenMachine direct(1);
    directVideo = 1;
    showTheNotice();
    const pc::TextPage directShown = direct.keys.seen.at(0);
    ScreenMachine bios(1);
    directVideo = 0;
    showTheNotice();
    EXPECT_EQ(bios.keys.seen.at(0), directShown);
}

// Whether the page holds the text in consecutive cells.
bool pageHolds(const pc::TextPage& page, const char* text)
{
    const size_t length = std::strlen(text);
    // Compares characters without their attributes. The cells are searched as one long sequence,
    // so a match may run from the end of a row into the next. Adding the length on the left keeps
    // the unsigned comparison right when the text is longer than the page.
    for (size_t at = 0; at + length <= page.cells.size(); ++at) {
        size_t i = 0;
        while (i < length && (page.cells[at + i] & 0xFF) == static_cast<uint8_t>(text[i])) ++i;
        if (i == length) return true;
    }
    return false;
}

struct ThresholdCase {
    int16_t columns;
    const char* firstLine;
};

// Test names show the case, not its bytes.
void PrintTo(const ThresholdCase& c, std::ostream* os) { *os << c.columns << " columns"; }

class BlockChoice : public ::testing::TestWithParam<ThresholdCase> {};

TEST_P(BlockChoice, takesTheWideBlockFromSeventyFiveColumns)
{
    ScreenMachine t(3);
    directVideo = 1;
    // Changes the width in screenState alone while the machine stays in its 80-column mode, so 74
    // and 75 columns can be tried although no video mode has them.
    screenState.columns = GetParam().columns;
    showTheNotice();
    EXPECT_TRUE(pageHolds(t.keys.seen.at(0), GetParam().firstLine));
}

INSTANTIATE_TEST_SUITE_P(, BlockChoice,
                         ::testing::Values(ThresholdCase{75, "Radio Shack Color Computer"},
                                           ThresholdCase{74, "Trovalix - Color Computer File Copy"}));

TEST(Notice, blankLinesMoveThroughTheParagraphColoursAndWrapAround)
{
    ScreenMachine t(3);
    directVideo = 1;
    const std::string text(40, '#');
    const char* const line = text.c_str();
    const char* const block[] = {line, "", "", line, "", line, "", line, "", line, "", line, "EOF"};
    int16_t colours[noticeColourCount] = {10, 1, 2, 3, 4, 5, 6};
    showNotice("T", block, block, colours);
    const pc::TextPage& shown = t.keys.seen.at(0);
    // The 12 lines and the two borders are centred on 25 rows: 11 / 2 puts the top border on row
    // 5.
    const int top = (25 - 12 - 2) / 2;
    const int expected[][2] = {{0, 1}, {3, 3}, {5, 4}, {7, 5}, {9, 6}, {11, 1}};
    for (const auto& [entry, colour] : expected) {
        EXPECT_EQ(shown.cell(40, top + 2 + entry), colour << 8 | '#') << "line " << entry;
    }
}

struct TooSmallCase {
    const char* name;
    uint8_t mode;
    std::vector<const char*> block;
};

// Test names show the case, not its bytes.
void PrintTo(const TooSmallCase& c, std::ostream* os) { *os << c.name; }

class ScreensTooSmall : public ::testing::TestWithParam<TooSmallCase> {};

TEST_P(ScreensTooSmall, leaveTheNoticeOutAndTheScreenUntouched)
{
    const TooSmallCase& c = GetParam();
    ScreenMachine t(c.mode);
    directVideo = 1;
    const pc::TextPage before = t.page();
    int16_t colours[noticeColourCount] = {10, 4, 2, 9, 15, 3, 13};
    // The same block is passed for both widths, so the case doesn't depend on which of them is
    // chosen.
    showNotice("Trovalix", c.block.data(), c.block.data(), colours);
    EXPECT_EQ(t.page(), before);
    // When the notice is left out there must be no key wait and no bell either, or the program
    // would stand still with nothing on the screen.
    EXPECT_EQ(t.keys.read, 0u);
    EXPECT_EQ(t.console.out, "");
    // The first case runs in monochrome, so this also shows that the table isn't changed over when
    // the notice is left out.
    EXPECT_TRUE(std::equal(colourNotice.begin(), colourNotice.end(), colours));
}

// Makes a block of equal lines closed by the EOF entry that ends each block. It stores the pointer
// and not the text, so the text has to outlive the block.
std::vector<const char*> lines(int count, const char* text = "line")
{
    std::vector<const char*> block(static_cast<size_t>(count), text);
    block.push_back("EOF");
    return block;
}

// 22 lines are one too many, since a window needs four rows more than its lines and the screen has
// 25. The 37-character line is too wide for 40 columns, the third block ends before its first
// line, and the window around the word short has no room for the prompt's 31 columns.
INSTANTIATE_TEST_SUITE_P(
    , ScreensTooSmall,
    ::testing::Values(TooSmallCase{"moreLinesThanRows", 7, lines(22)},
                      TooSmallCase{"widerThanTheScreen", 1, lines(3, "a line of thirty-seven characters ...")},
                      TooSmallCase{"noLines", 3, {"EOF"}}, TooSmallCase{"tooNarrowForThePrompt", 3, lines(3, "short")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Notice, fillsAScreenOfExactlyFourRowsMoreThanItsLines)
{
    ScreenMachine t(3);
    directVideo = 1;
    int16_t colours[noticeColourCount] = {10, 4, 2, 9, 15, 3, 13};
    // 25 - 4 = 21 is the largest number of lines that fits, one fewer than the case that is left
    // out above. The bottom border then stands on the last row of the screen.
    const std::vector<const char*> block = lines(21, "a line long enough for the prompt to fit");
    showNotice("Trovalix", block.data(), block.data(), colours);
    ASSERT_EQ(t.keys.seen.size(), 1u);
    EXPECT_EQ(t.keys.seen[0].cell(19, 1) & 0xFF, 0xC9);
    EXPECT_EQ(t.keys.seen[0].cell(19, 24) & 0xFF, 0xC8);
}

// The binary, with its screen log.
class NoticeRuns : public ::testing::Test {
protected:
    // Runs the program on a new disk image holding one file and returns the pages it logged; its
    // standard output is left in out_. The input is a key to be ignored and then Enter, which
    // closes the notice.
    std::vector<screen_test::LoggedScreen> run(std::vector<std::string> args)
    {
        mkdisk::CocoDiskBuilder disk;
        disk.addFile("HELLO", "BAS", std::vector<uint8_t>(10, 'h'));
        mkdisk::writeFile((dir_ / "disk.dsk").string(), disk.sectors());
        const std::string log = (dir_ / "screen.log").string();
        // The options go in front, so the arguments of the test keep their order and the drives
        // stay last.
        args.insert(args.begin(), {"--drive-a=" + (dir_ / "disk.dsk").string(), "--screen-log=" + log});
        testing_support::BinaryRun r = testing_support::runTrovalix(args, dir_.path(), "x\r");
        EXPECT_EQ(r.status, 0) << r.err;
        out_ = r.out;
        return screen_test::readScreenLog(log);
    }

    testing_support::TempDir dir_;
    std::string out_;
};

struct LoggedCase {
    const char* name;
    const char* mode;
    int top;
    std::string topRow;
    // The row is the top border, plus two, plus the line's entry: 2 + 2 + 7 in the wide block and
    // 1 + 2 + 8 in the narrow one, 11 for both.
    int contactRow;
    int contactColumn;
    int window;
    int contact;
};

// Test names show the case, not its bytes.
void PrintTo(const LoggedCase& c, std::ostream* os) { *os << c.name; }

class LoggedNotices : public NoticeRuns, public ::testing::WithParamInterface<LoggedCase> {};

// The first logged page must be the notice and the last one the cleared screen, with the cursor
// shown again in the corner.
TEST_P(LoggedNotices, areShownOnceAndThenTheScreenIsBlankAgain)
{
    const LoggedCase& c = GetParam();
    const auto screens = run({std::string("--video-mode=") + c.mode, "A:", "C:"});
    ASSERT_GE(screens.size(), 2u);
    const screen_test::LoggedScreen& notice = screens.front();
    ASSERT_EQ(notice.text.size(), 25u);
    EXPECT_EQ(notice.text[static_cast<size_t>(c.top)], c.topRow);
    EXPECT_EQ(notice.attribute(c.contactColumn, c.contactRow), c.contact);
    // The cell just before the text has the window's colour, so the paragraph's colour begins
    // exactly at the text.
    EXPECT_EQ(notice.attribute(c.contactColumn - 1, c.contactRow), c.window);
    // The left border before it is a glyph of three bytes.
    EXPECT_EQ(notice.text[static_cast<size_t>(c.contactRow)].find("The Trovalix Project"),
              static_cast<size_t>(c.contactColumn) + 2);

    const screen_test::LoggedScreen& after = screens.back();
    EXPECT_NE(after.header.find("cursor 0,0 shown"), std::string::npos) << after.header;
    // The log writes each attribute as two hexadecimal digits, so a row of 160 characters stands
    // for 80 columns.
    const int columns = static_cast<int>(after.attributes[0].size() / 2);
    for (int row = 0; row < 25; ++row) {
        EXPECT_EQ(after.text[static_cast<size_t>(row)], std::string(static_cast<size_t>(columns), ' '));
        EXPECT_EQ(after.attributes[static_cast<size_t>(row)], repeated("07", columns));
    }
    EXPECT_EQ(out_.find("\a\nTrovalix 0.1"), 0u) << "the bell, then the run goes on";
}

INSTANTIATE_TEST_SUITE_P(, LoggedNotices,
                         ::testing::Values(LoggedCase{"colour80", "3", 2,
                                                      std::string(12, ' ') + "╔" + repeated("═", 21) + "╡ Trovalix ╞" +
                                                          repeated("═", 22) + "╗" + std::string(11, ' '),
                                                      11, 30, 0x0A, 0x0F},
                                           LoggedCase{"colour40", "1", 1,
                                                      " ╔" + repeated("═", 12) + "╡ Trovalix ╞" + repeated("═", 13) +
                                                          "╗",
                                                      11, 10, 0x0A, 0x0F},
                                           LoggedCase{"monochrome", "7", 2,
                                                      std::string(12, ' ') + "╔" + repeated("═", 21) + "╡ Trovalix ╞" +
                                                          repeated("═", 22) + "╗" + std::string(11, ' '),
                                                      11, 30, 0x07, 0x0F}),
                         [](const auto& info) { return std::string(info.param.name); });

// Repeats the run with -s and compares the two logs page by page, cursor line, text and attributes
// alike.
TEST_F(NoticeRuns, slowVideoShowsTheSamePages)
{
    const auto direct = run({"A:", "C:"});
    const auto slow = run({"-s", "A:", "C:"});
    // Ends the test when the numbers of pages differ, since the loop uses one index for both logs.
    ASSERT_EQ(slow.size(), direct.size());
    for (size_t i = 0; i < direct.size(); ++i) {
        EXPECT_EQ(slow[i].header, direct[i].header);
        EXPECT_EQ(slow[i].text, direct[i].text);
        EXPECT_EQ(slow[i].attributes, direct[i].attributes);
    }
}

// With -q neither a page in the log nor a bell in the output may remain of the notice.
TEST_F(NoticeRuns, quietRunPresentsNoScreen)
{
    EXPECT_TRUE(run({"-q", "A:", "C:"}).empty());
    EXPECT_EQ(out_.find('\a'), std::string::npos);
}

}  // namespace
