// INT 10h on the emulated PC: the three text modes, the BIOS data area,
// pages, cursors, cell reads and writes, the scroll that blanks a window.
#include <gtest/gtest.h>

#include <algorithm>

#include "pc/bios/video_service.h"
#include "platform/bios.h"
#include "support/test_machine.h"

namespace {

using testing_support::TestMachine;

pc::MachineConfig modeConfig(uint8_t mode)
{
    pc::MachineConfig config = testing_support::configWithDisk(std::nullopt);
    config.videoMode = mode;
    return config;
}

// Loads the registers, calls INT 10h and returns them as the service left them, so one helper
// serves both for commands and for queries. AL comes last because few calls here need it.
platform::Registers video(uint8_t function, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0, uint8_t al = 0)
{
    platform::Registers regs;
    regs.setAh(function);
    regs.setAl(al);
    regs.bx = bx;
    regs.cx = cx;
    regs.dx = dx;
    platform::int86(0x10, regs);
    return regs;
}

// The page goes in BH, the row in DH and the column in DL: page 1, column 78, row 24 gives BX
// 0100h and DX 184Eh. Note that the column comes before the row in the arguments.
void setCursor(uint8_t page, uint8_t column, uint8_t row)
{
    video(0x02, static_cast<uint16_t>(page << 8), 0, static_cast<uint16_t>(row << 8 | column));
}

// Writes count copies from the page's cursor on, which stays where it is, so call setCursor first
// to choose the place.
void writeCells(uint8_t page, uint8_t character, uint8_t attribute, uint16_t count)
{
    video(0x09, static_cast<uint16_t>(page << 8 | attribute), count, 0, character);
}

uint16_t wordAt(uint16_t segment, uint16_t offset) { return platform::peekWord(platform::FarPtr{segment, offset}); }

struct ModeCase {
    uint8_t mode;
    uint8_t columns;
    // The room a page takes in video memory, which is more than it shows: 80 by 25 cells need 4000
    // bytes of 4096, and 40 by 25 need 2000 of 2048.
    uint16_t pageBytes;
    uint16_t segment;
    uint8_t cursorStart;
    uint8_t cursorEnd;
};

// Test names show the mode, not the bytes of the case.
void PrintTo(const ModeCase& c, std::ostream* os) { *os << "mode " << int{c.mode}; }

class TextModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(TextModes, reportTheirGeometryAndStartBlankWithTheDefaultCursor)
{
    const ModeCase& c = GetParam();
    TestMachine t(modeConfig(c.mode));
    platform::Registers mode = video(0x0F);
    EXPECT_EQ(mode.al(), c.mode);
    EXPECT_EQ(mode.ah(), c.columns);
    EXPECT_EQ(mode.bh(), 0);
    // The word at 0040:004C is where the BIOS data area keeps the size of a page.
    EXPECT_EQ(wordAt(0x0040, 0x004C), c.pageBytes);
    platform::Registers cursor = video(0x03);
    EXPECT_EQ(cursor.dx, 0);
    EXPECT_EQ(cursor.ch(), c.cursorStart);
    EXPECT_EQ(cursor.cl(), c.cursorEnd);
    // A cell is a word with the character in its low byte and the attribute in its high byte, so
    // 0720h is a space in attribute 07h.
    EXPECT_EQ(wordAt(c.segment, 0), 0x0720);
    // The last word of the page lies beyond the 25 rows shown, so this checks that the whole page
    // was blanked and not just its visible part.
    EXPECT_EQ(wordAt(c.segment, static_cast<uint16_t>(c.pageBytes - 2)), 0x0720);

    const pc::TextPage page = t.machine().video().displayedPage();
    EXPECT_EQ(page.columns, c.columns);
    EXPECT_EQ(page.rows, 25);
    EXPECT_TRUE(page.cursorVisible);
}

INSTANTIATE_TEST_SUITE_P(, TextModes,
                         ::testing::Values(ModeCase{3, 80, 4096, 0xB800, 6, 7}, ModeCase{1, 40, 2048, 0xB800, 6, 7},
                                           ModeCase{7, 80, 4096, 0xB000, 11, 12}),
                         [](const auto& info) { return "mode" + std::to_string(info.param.mode); });

// Mode 4 is a graphics mode, and the service takes text modes only.
TEST(VideoService, refusesAModeItDoesNotHave)
{
    pc::Memory memory;
    EXPECT_THROW(pc::VideoService(memory, 4), std::invalid_argument);
}

TEST(VideoService, writesCellsAtTheCursorOfAPageWithoutMovingIt)
{
    TestMachine t(modeConfig(3));
    setCursor(1, 78, 24);
    // Three cells from column 78 of the last row fill cells 1998, 1999 and 2000 of the page. The
    // third is past the visible rows but still inside the page's 2048 cells.
    writeCells(1, 'Z', 0x1E, 3);
    // Page 1 begins 4096 bytes in; the run goes on past the end of the row.
    EXPECT_EQ(wordAt(0xB800, 4096 + 2 * (24 * 80 + 78)), 0x1E5A);
    EXPECT_EQ(wordAt(0xB800, 4096 + 2 * (24 * 80 + 80)), 0x1E5A);
    EXPECT_EQ(wordAt(0xB800, 2 * (24 * 80 + 78)), 0x0720) << "page 0 was written";
    // Still row 24, column 78, though three cells were written there.
    EXPECT_EQ(video(0x03, 0x0100).dx, 24 << 8 | 78);
    EXPECT_EQ(video(0x03, 0x0000).dx, 0) << "each page has its own cursor";
    EXPECT_EQ(video(0x08, 0x0100).ax, 0x1E5A);
    EXPECT_EQ(video(0x08, 0x0000).ax, 0x0720);
}

TEST(VideoService, showsTheSelectedPageWithItsCursor)
{
    TestMachine t(modeConfig(1));
    setCursor(2, 5, 6);
    writeCells(2, 'p', 0x0A, 1);
    video(0x05, 0, 0, 0, 2);
    EXPECT_EQ(video(0x0F).bh(), 2);
    // The word at 0040:004E holds the offset of the displayed page; in 40 columns page 2 starts at
    // 4096.
    EXPECT_EQ(wordAt(0x0040, 0x004E), 2 * 2048);
    const pc::TextPage page = t.machine().video().displayedPage();
    EXPECT_EQ(page.cell(5, 6), 0x0A70);
    EXPECT_EQ(page.cursorColumn, 5);
    EXPECT_EQ(page.cursorRow, 6);
}

// Every page reads blank however a program first reaches it: shown, read
// at its cursor, or written a cell of.
TEST(VideoService, everyPageIsBlankWhereverAProgramFirstMeetsIt)
{
    enum class Way { shown, read, written };
    for (const Way way : {Way::shown, Way::read, Way::written}) {
        // A new machine for each way, so that no page has been touched before the way under test
        // reaches it.
        TestMachine t(modeConfig(3));
        for (uint8_t p = 1; p < 8; ++p) {
            const auto page = static_cast<uint16_t>(p << 8);
            switch (way) {
            case Way::shown: video(0x05, 0, 0, 0, p); break;
            case Way::read: EXPECT_EQ(video(0x08, page).ax, 0x0720) << int{p}; break;
            case Way::written:
                setCursor(p, 0, 0);
                writeCells(p, 'w', 0x1E, 1);
                // Moves from the cell just written to the last visible one, which must read blank
                // although the page already holds a character.
                setCursor(p, 79, 24);
                EXPECT_EQ(video(0x08, page).ax, 0x0720) << int{p};
                EXPECT_EQ(wordAt(0xB800, static_cast<uint16_t>(p * 4096)), 0x1E77) << "the cell written stays";
                break;
            }
            // The last word of page p, again past the visible rows; for page 7 it is 32766, the
            // end of the 32 KiB of text memory.
            const uint16_t last = static_cast<uint16_t>(p * 4096 + 4094);
            EXPECT_EQ(wordAt(0xB800, last), 0x0720) << "page " << int{p} << ", way " << static_cast<int>(way);
        }
        // The loop ended by showing page 7, so that is the page examined here.
        if (way == Way::shown) {
            const pc::TextPage shown = t.machine().video().displayedPage();
            EXPECT_TRUE(std::all_of(shown.cells.begin(), shown.cells.end(), [](uint16_t c) { return c == 0x0720; }));
        }
    }
}

// Asking for page 1 changes nothing: page 0 stays the displayed one.
TEST(VideoService, monochromeHasOnlyOnePage)
{
    TestMachine t(modeConfig(7));
    video(0x05, 0, 0, 0, 1);
    EXPECT_EQ(video(0x0F).bh(), 0);
}

TEST(VideoService, cursorTypeWithTheOffBitHidesIt)
{
    TestMachine t(modeConfig(3));
    video(0x01, 0, 0xFFFF);
    EXPECT_FALSE(t.machine().video().displayedPage().cursorVisible);
    video(0x01, 0, 0x0607);
    EXPECT_TRUE(t.machine().video().displayedPage().cursorVisible);
}

// Packs a corner as the scroll calls take it, row high and column low: the top left goes in CX and
// the bottom right in DX.
uint16_t scrollRegisters(uint8_t top, uint8_t left) { return static_cast<uint16_t>(top << 8 | left); }

TEST(VideoService, scrollDownWithNoLinesBlanksTheRectangleInTheAttribute)
{
    TestMachine t(modeConfig(3));
    setCursor(0, 0, 0);
    // 2000 cells are the whole screen of 80 by 25, so a cell blanked outside the window would
    // show.
    writeCells(0, '#', 0x07, 2000);
    // Zero lines in AL means blank the whole window. BH gives the attribute of the blanks, and
    // both corners belong to the window, here 22 rows of 57 columns.
    video(0x07, 0x4A00, scrollRegisters(2, 12), scrollRegisters(23, 68), 0);
    const pc::TextPage page = t.machine().video().displayedPage();
    for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < 80; ++column) {
            const bool inside = row >= 2 && row <= 23 && column >= 12 && column <= 68;
            ASSERT_EQ(page.cell(column, row), inside ? 0x4A20 : 0x0723) << column << "," << row;
        }
    }
}

TEST(VideoService, scrollDownMovesLinesAndIsCutToTheScreen)
{
    TestMachine t(modeConfig(3));
    // Gives each row its own letter, from a in row 0 to y in row 24, so that a moved line can be
    // told by its character.
    for (uint8_t row = 0; row < 25; ++row) {
        setCursor(0, 0, row);
        writeCells(0, static_cast<uint8_t>('a' + row), 0x07, 80);
    }
    // The corner at 255,255 is cut to row 24, column 79. Inside the window, rows 20 to 22 move to
    // 22 to 24, the old rows 23 and 24 are lost, and rows 20 and 21 become blanks in attribute
    // 1Fh.
    video(0x07, 0x1F00, scrollRegisters(20, 70), scrollRegisters(255, 255), 2);
    const pc::TextPage page = t.machine().video().displayedPage();
    EXPECT_EQ(page.cell(70, 20), 0x1F20);
    EXPECT_EQ(page.cell(79, 21), 0x1F20);
    EXPECT_EQ(page.cell(75, 22), 0x0700 | ('a' + 20));
    EXPECT_EQ(page.cell(75, 24), 0x0700 | ('a' + 22));
    // Column 69 is just left of the window, so it keeps the y of its row.
    EXPECT_EQ(page.cell(69, 24), 0x0700 | ('a' + 24));
    // Offset 4000 is the first cell after row 24, which would change if the cut were missing.
    EXPECT_EQ(wordAt(0xB800, 4000), 0x0720) << "written past the last row";
}

}  // namespace
