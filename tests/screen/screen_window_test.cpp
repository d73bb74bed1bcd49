// Framed windows: the frame and its title, centred text, the press-Enter
// prompt on the border, and a window that closes leaving the screen as it was.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <tuple>

#include "screen/cells.h"
#include "screen/cursor.h"
#include "screen/framed_window.h"
#include "screen/window_text.h"
#include "support/screen_machine.h"

namespace {

using screen_test::repeated;
using screen_test::rowText;
using screen_test::ScreenMachine;

// Cuts the glyphs in columns left to right, both included, out of the row's UTF-8 text. Bytes and
// columns are stepped side by side, since a frame glyph takes one column but three bytes. Columns
// past the end of the row add nothing.
std::string cellsText(const pc::TextPage& page, int row, int left, int right)
{
    const std::string whole = rowText(page, row);
    // Every glyph here is either ASCII or three bytes of UTF-8.
    std::string text;
    int column = 0;
    for (size_t i = 0; i < whole.size(); ++column) {
        const size_t length = static_cast<unsigned char>(whole[i]) < 0x80 ? 1 : 3;
        if (column >= left && column <= right) text += whole.substr(i, length);
        i += length;
    }
    return text;
}

// Every cell distinct, so that a cell put back in the wrong place shows.
void fillScreen()
{
    for (int16_t row = 0; row < screenState.rows; ++row) {
        setCursor(0, row);
        for (int16_t column = 0; column < screenState.columns; ++column) {
            // The high byte is the attribute, cycling through 1 to 15, and the low byte a
            // character from '!' to 'z', so no cell looks like a blank. Row 2, column 5 gets
            // attribute 19 % 15 + 1 = 5 and character '!' + 11 = ',', which makes 0x052C.
            writeCell(static_cast<uint16_t>(((row * 7 + column) % 15 + 1) << 8 | ('!' + (row * 3 + column) % 90)));
        }
    }
}

struct FrameCase {
    const char* name;
    int16_t left;
    int16_t right;
    const char* title;
    std::string topBorder;
};

// Test names show the case, not its bytes.
void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

// A title takes its length plus four columns, for a bracket and a space on either side. The rest
// of the border is halved and an odd column goes to the right: notice80 is 57 wide, so 57 - 2 - 12
// = 43 splits into 21 and 22. titleCut is 12 wide, which leaves room for only 6 letters of the
// title.
const FrameCase frames[] = {
    {"notice80", 12, 68, "Trovalix", "╔" + repeated("═", 21) + "╡ Trovalix ╞" + repeated("═", 22) + "╗"},
    {"notice40", 1, 39, "Trovalix", "╔" + repeated("═", 12) + "╡ Trovalix ╞" + repeated("═", 13) + "╗"},
    {"titleCut", 30, 41, "Trovalix", "╔╡ Troval ╞╗"},
    {"emptyTitle", 0, 19, "", "╔" + repeated("═", 7) + "╡  ╞" + repeated("═", 7) + "╗"},
    {"emptyTitleOddWidth", 0, 20, "", "╔" + repeated("═", 7) + "╡  ╞" + repeated("═", 8) + "╗"},
};

class Frames : public ::testing::TestWithParam<std::tuple<FrameCase, int16_t>> {};

TEST_P(Frames, carryTheTitleInTheTopBorderInTheCurrentAttribute)
{
    const auto& [c, direct] = GetParam();
    ScreenMachine t(3);
    directVideo = direct;
    screenState.foreground = 10;
    drawFrame(c.left, 2, c.right, 6, c.title);
    const pc::TextPage page = t.page();
    EXPECT_EQ(cellsText(page, 2, c.left, c.right), c.topBorder);
    for (int row = 3; row <= 5; ++row) {
        EXPECT_EQ(cellsText(page, row, c.left, c.left), "║");
        EXPECT_EQ(cellsText(page, row, c.right, c.right), "║");
    }
    const int width = c.right - c.left + 1;
    EXPECT_EQ(cellsText(page, 6, c.left, c.right), "╚" + repeated("═", width - 2) + "╝");
    for (int column = c.left; column <= c.right; ++column) {
        // The high byte of a cell is its attribute; foreground 10 on background 0 gives 0x0A.
        EXPECT_EQ(page.cell(column, 2) >> 8, 0x0A);
        EXPECT_EQ(page.cell(column, 6) >> 8, 0x0A);
    }
    // The neighbour on the left must still be a space in attribute 07. A frame that starts at
    // column 0 has no such neighbour, so the cell after its right edge is checked instead.
    EXPECT_EQ(page.cell(c.left - 1 < 0 ? c.right + 1 : c.left - 1, 2), 0x0720) << "drawn outside";
}

INSTANTIATE_TEST_SUITE_P(, Frames, ::testing::Combine(::testing::ValuesIn(frames), ::testing::Values(1, 0)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                 (std::get<1>(info.param) ? "Direct" : "Bios");
                         });

struct CentreCase {
    const char* text;
    int16_t left;
    int16_t right;
    int16_t column;
};

// Test names show the case, not its bytes.
void PrintTo(const CentreCase& c, std::ostream* os)
{
    *os << '"' << c.text << "\" between " << c.left << " and " << c.right;
}

class CentredText : public ::testing::TestWithParam<CentreCase> {};

TEST_P(CentredText, startsWhereTheRoundingPutsIt)
{
    const CentreCase& c = GetParam();
    ScreenMachine t(3);
    directVideo = 1;
    centreText(c.text, 4, c.left, c.right);
    const pc::TextPage page = t.page();
    const int length = static_cast<int>(std::strlen(c.text));
    // The whole row is compared, so a stray character outside left to right fails too.
    EXPECT_EQ(cellsText(page, 4, 0, 79),
              std::string(c.column, ' ') + c.text + std::string(80 - c.column - length, ' '));
    EXPECT_EQ(page.cursorColumn, c.column + length);
    EXPECT_EQ(page.cursorRow, 4);
}

// The expected columns fit (left + right + 1) / 2 - length / 2, each division rounding down. For
// "abc" in 0 to 9 that is 5 - 1 = 4, with four blanks before and three after; for "ab" in 0 to 8
// it is 4 - 1 = 3, with three before and four after.
INSTANTIATE_TEST_SUITE_P(, CentredText,
                         ::testing::Values(CentreCase{"abc", 0, 9, 4},  // spare cell to the left
                                           CentreCase{"abc", 0, 10, 4},
                                           CentreCase{"ab", 0, 8, 3},  // spare cell to the right
                                           CentreCase{"", 5, 9, 7},    // only the cursor moves
                                           CentreCase{"Thank you.", 12, 68, 35}));

struct PromptCase {
    int16_t left;
    int16_t right;
    int16_t row;
    int promptColumn;
};

// Test names show the case, not its bytes.
void PrintTo(const PromptCase& c, std::ostream* os)
{
    *os << "columns " << c.left << " to " << c.right << ", row " << c.row;
}

class Prompts : public ::testing::TestWithParam<std::tuple<PromptCase, int16_t>> {};

TEST_P(Prompts, sitOnTheBottomBorderAndWaitForEnterWithTheCursorHidden)
{
    const auto& [c, direct] = GetParam();
    // The window from column 1 is tested in 40-column mode 1, the other in 80-column mode 3. Three
    // keys that must be ignored come before the Enter that ends the wait.
    ScreenMachine t(c.left == 1 ? 1 : 3, "x \x1b\r");
    directVideo = direct;
    screenState.foreground = 10;
    drawFrame(c.left, 0, c.right, c.row, "T");
    frameWaitForEnter(c.row, c.left, c.right);

    // The prompt is 31 columns wide with its brackets. In columns 12 to 68 the fill is 25 - 12 - 1
    // = 12 on the left and 57 - 2 - 12 - 31 = 12 on the right.
    const int fill = c.promptColumn - c.left - 1;
    const int width = c.right - c.left + 1;
    const pc::TextPage page = t.page();
    EXPECT_EQ(cellsText(page, c.row, c.left, c.right),
              "╚" + repeated("═", fill) + "╡ Depress <ENTER> to continue ╞" + repeated("═", width - 2 - fill - 31) +
                  "╝");
    // 0xB5 and 0xC6 are the code page 437 bytes of the two brackets, here in attribute 0x0A.
    EXPECT_EQ(page.cell(c.promptColumn, c.row), 0x0AB5);
    EXPECT_EQ(page.cell(c.promptColumn + 30, c.row), 0x0AC6);
    // Only the bell may pass through the console; the frame and the prompt are checked as screen
    // cells.
    EXPECT_EQ(t.console.out, "\a");
    ASSERT_EQ(t.keys.read, 4u) << "the wait must end at Enter and not before";
    for (const pc::TextPage& seen : t.keys.seen) {
        EXPECT_FALSE(seen.cursorVisible);
        EXPECT_TRUE(seen.sameCells(page)) << "a key other than Enter changed the screen";
    }
    EXPECT_TRUE(page.cursorVisible);
}

INSTANTIATE_TEST_SUITE_P(, Prompts,
                         ::testing::Combine(::testing::Values(PromptCase{12, 68, 23, 25}, PromptCase{1, 39, 24, 5}),
                                            ::testing::Values(1, 0)),
                         [](const auto& info) {
                             return "from" + std::to_string(std::get<0>(info.param).left) +
                                 (std::get<1>(info.param) ? "Direct" : "Bios");
                         });

class Windows : public ::testing::TestWithParam<int16_t> {};

TEST_P(Windows, blankTheirInsideAndCloseLeavingScreenAndCursorAsBefore)
{
    ScreenMachine t(3);
    directVideo = GetParam();
    fillScreen();
    setCursor(5, 7);
    const pc::TextPage before = t.page();

    screenState.background = 1;
    screenState.foreground = 14;
    // One word for each cell of the window, borders included: columns 10 to 50 are 41 and rows 3
    // to 12 are 10. openWindow gets only a pointer, so this size must be kept in step with the
    // coordinates.
    std::array<uint16_t, 41 * 10> saveArea{};
    // -1 is no screen position, so the checks below show that openWindow stored the cursor.
    int16_t column = -1, row = -1;
    openWindow(10, 3, 50, 12, "Window", saveArea.data(), &column, &row);
    EXPECT_EQ(column, 5);
    EXPECT_EQ(row, 7);
    const pc::TextPage open = t.page();
    EXPECT_EQ(open.cursorColumn, 51);
    EXPECT_EQ(open.cursorRow, 12);
    for (int r = 4; r <= 11; ++r) {
        // Background 1 and foreground 14 make attribute 0x1E, and 0x20 is the space.
        for (int c = 11; c <= 49; ++c) ASSERT_EQ(open.cell(c, r), 0x1E20) << c << "," << r;
    }
    EXPECT_EQ(open.cell(9, 3), before.cell(9, 3));
    EXPECT_EQ(open.cell(51, 12), before.cell(51, 12));
    EXPECT_EQ(saveArea.front(), before.cell(10, 3));
    EXPECT_EQ(saveArea.back(), before.cell(50, 12));

    // Writes over the inside, so that closing has to undo later output as well as the frame.
    centreText("inside", 6, 10, 50);
    closeWindow(10, 3, 50, 12, saveArea.data(), column, row);
    EXPECT_EQ(t.page(), before);
}

INSTANTIATE_TEST_SUITE_P(, Windows, ::testing::Values(1, 0),
                         [](const auto& info) { return std::string(info.param ? "direct" : "bios"); });

}  // namespace
