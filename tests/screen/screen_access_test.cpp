// Screen access on both paths: every operation leaves the same cells,
// attributes and cursor whether it goes through video memory or the BIOS.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <numeric>

#include "platform/bios.h"
#include "screen/cells.h"
#include "screen/cursor.h"
#include "screen/framed_window.h"
#include "screen/screen_state.h"
#include "support/screen_machine.h"

namespace {

using screen_test::ScreenMachine;

// Everything either path could touch: all of text memory and the cursors.
struct ScreenMemory {
    std::vector<uint8_t> text;
    std::vector<uint8_t> cursors;
    // Two snapshots are equal when all bytes of both vectors are.
    bool operator==(const ScreenMemory&) const = default;
};

ScreenMemory screenMemory()
{
    // The monochrome mode has 4 KB of text memory and the colour modes 32 KB, so cells written to
    // a wrong page are caught too.
    const auto text = platform::farSpan(screenState.videoBase, screenState.mode == 7 ? 0x1000 : 0x8000);
    // The BIOS data area holds the cursor positions of eight pages, two bytes each, then two bytes
    // of cursor shape and the number of the active page: 16 + 2 + 1 = 0x13 bytes.
    const auto cursors = platform::farSpan(platform::FarPtr{0x0040, 0x0050}, 0x13);
    // The bytes are copied out of the machine's memory, so the snapshot stays as it is while
    // another machine runs.
    return ScreenMemory{{text.begin(), text.end()}, {cursors.begin(), cursors.end()}};
}

// Sets the colours writeString uses. The background goes to the high four bits of the attribute
// and the foreground to the low four: 1 and 14 give 0x1E.
void useAttribute(int16_t background, int16_t foreground)
{
    screenState.background = background;
    screenState.foreground = foreground;
}

// One entry of the comparison. Its run is called once on each path, each time on a newly made
// machine, so it has to set up the cursor, colours and page it depends on itself.
struct Operation {
    const char* name;
    uint8_t mode;
    // What the operation gives back, compared between the paths.
    std::function<uint16_t()> run;
    // Checked on the direct path's result; the paths are equal by then.
    std::function<void(const pc::TextPage&)> check;
};

// Test names show the case, not its bytes.
void PrintTo(const Operation& c, std::ostream* os) { *os << c.name; }

const Operation operations[] = {
    {"writeStringAB", 3,
     [] {
         // The column comes first, then the row, as in page.cell below.
         setCursor(10, 3);
         useAttribute(0, 10);
         writeString("AB");
         return uint16_t{0};
     },
     [](const pc::TextPage& page) {
         // A cell holds its attribute in the high byte and its character in the low one: 0x0A41 is
         // an A in colour 10.
         EXPECT_EQ(page.cell(10, 3), 0x0A41);
         EXPECT_EQ(page.cell(11, 3), 0x0A42);
         // The cell after the text must still be the blank of a cleared screen, a space (0x20) in
         // attribute 7.
         EXPECT_EQ(page.cell(12, 3), 0x0720);
         EXPECT_EQ(page.cursorColumn, 12);
         EXPECT_EQ(page.cursorRow, 3);
     }},
    {"writeStringEmpty", 3,
     [] {
         setCursor(7, 9);
         writeString("");
         return uint16_t{0};
     },
     [](const pc::TextPage& page) {
         EXPECT_EQ(page.cursorColumn, 7);
         EXPECT_EQ(page.cursorRow, 9);
     }},
    {"writeStringControlBytesAsGlyphs", 1,
     [] {
         setCursor(0, 24);
         useAttribute(1, 14);
         writeString("\a\n\r\xC9");
         return uint16_t{0};
     },
     [](const pc::TextPage& page) {
         // Bell, line feed and carriage return must be stored as characters and move the cursor
         // one column each, with no sound, new row or return to column 0.
         EXPECT_EQ(page.cell(0, 24), 0x1E07);
         EXPECT_EQ(page.cell(1, 24), 0x1E0A);
         EXPECT_EQ(page.cell(2, 24), 0x1E0D);
         EXPECT_EQ(page.cell(3, 24), 0x1EC9);
         EXPECT_EQ(page.cursorColumn, 4);
     }},
    {"writeCellAtTheLastColumn", 3,
     [] {
         setCursor(79, 24);
         writeCell(0x4F2A);
         return uint16_t{0};
     },
     [](const pc::TextPage& page) {
         EXPECT_EQ(page.cell(79, 24), 0x4F2A);
         // The cursor is left one past the last column, 79, and doesn't go on to the next row.
         EXPECT_EQ(page.cursorColumn, 80);
     }},
    {"horizontalRun", 3,
     [] {
         setCursor(20, 4);
         horizontalRun(0x0ACD, 21);
         return uint16_t{0};
     },
     [](const pc::TextPage& page) {
         EXPECT_EQ(page.cell(19, 4), 0x0720);
         EXPECT_EQ(page.cell(20, 4), 0x0ACD);
         EXPECT_EQ(page.cell(40, 4), 0x0ACD);
         EXPECT_EQ(page.cell(41, 4), 0x0720);
         // 21 cells from column 20 fill columns 20 to 40, so the cursor ends at 41.
         EXPECT_EQ(page.cursorColumn, 41);
     }},
    {"horizontalRunOfNone", 3,
     [] {
         setCursor(20, 4);
         horizontalRun(0x0ACD, 0);
         return uint16_t{0};
     },
     [](const pc::TextPage& page) {
         EXPECT_EQ(page.cell(20, 4), 0x0720);
         EXPECT_EQ(page.cursorColumn, 20);
     }},
    {"verticalRun", 3,
     [] {
         setCursor(10, 5);
         verticalRun(0x0ABA, 3);
         return uint16_t{0};
     },
     [](const pc::TextPage& page) {
         for (int row : {5, 6, 7}) EXPECT_EQ(page.cell(10, row), 0x0ABA);
         EXPECT_EQ(page.cell(10, 8), 0x0720);
         EXPECT_EQ(page.cursorColumn, 10);
         // Three rows from row 5 fill rows 5 to 7; the cursor goes down to row 8 and keeps its
         // column.
         EXPECT_EQ(page.cursorRow, 8);
     }},
    {"readCellDoesNotMoveTheCursor", 3,
     [] {
         setCursor(33, 12);
         writeCell(0x3C41);
         // writeCell moved the cursor on by one, so it is put back on the cell to be read.
         setCursor(33, 12);
         return readCell();
     },
     [](const pc::TextPage& page) { EXPECT_EQ(page.cursorColumn, 33); }},
    {"saveAndRestoreARectangle", 3,
     [] {
         setCursor(0, 2);
         useAttribute(2, 15);
         writeString("under the window, a line that crosses it");
         // Columns 3 to 7 and rows 1 to 3, both ends included, make 5 by 3 cells.
         std::array<uint16_t, 5 * 3> saved{};
         saveCells(3, 1, 7, 3, saved.data());
         setCursor(3, 2);
         writeString("#####");
         restoreCells(3, 1, 7, 3, saved.data());
         // The paths leave the cursor in different places after these two.
         setCursor(0, 0);
         // The sum of the saved cells, cut to 16 bits, stands for the whole array when the two
         // paths' results are compared.
         return static_cast<uint16_t>(std::accumulate(saved.begin(), saved.end(), 0u));
     },
     [](const pc::TextPage& page) {
         // Columns 3 and 7 of the sentence hold its e (0x65) and h (0x68), which the row of #
         // signs had covered.
         EXPECT_EQ(page.cell(3, 2), 0x2F65);
         EXPECT_EQ(page.cell(7, 2), 0x2F68);
     }},
    {"onPageOne", 3,
     [] {
         selectPage(1);
         setCursor(78, 24);
         writeString("P1");
         setCursor(0, 0);
         verticalRun(0x0731, 2);
         // The run of two from row 0 leaves the cursor on row 2, so this reads the blank cell
         // below it.
         return readCell();
     },
     [](const pc::TextPage& page) {
         EXPECT_EQ(page.cell(78, 24), 0x0750);
         EXPECT_EQ(page.cell(0, 1), 0x0731);
     }},
    {"onMonochrome", 7,
     [] {
         setCursor(40, 12);
         useAttribute(0, 15);
         writeString("mono");
         return readCell();
     },
     [](const pc::TextPage& page) {
         EXPECT_EQ(page.cell(40, 12), 0x0F6D);
         EXPECT_EQ(page.cursorColumn, 44);
     }},
};

class BothPaths : public ::testing::TestWithParam<Operation> {};

// The direct path runs first and serves as the reference; the BIOS path then repeats the operation
// on a machine of its own, and its result, memory and page must match.
TEST_P(BothPaths, leaveTheSameCellsAndCursor)
{
    const Operation& op = GetParam();
    ScreenMachine direct(op.mode);
    directVideo = 1;
    const uint16_t directResult = op.run();
    // Taken before the second machine is made, because screenMemory reads through the global
    // screenState and would then look at the new machine.
    const ScreenMemory directMemory = screenMemory();
    const pc::TextPage directPage = direct.page();

    ScreenMachine bios(op.mode);
    directVideo = 0;
    const uint16_t biosResult = op.run();
    EXPECT_EQ(biosResult, directResult);
    EXPECT_TRUE(screenMemory() == directMemory) << "the paths left different cells or cursors";
    EXPECT_EQ(bios.page(), directPage);
    op.check(directPage);
}

INSTANTIATE_TEST_SUITE_P(, BothPaths, ::testing::ValuesIn(operations),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScreenState, secondInitScreenAsksTheBiosNothing)
{
    ScreenMachine t(1);
    const ScreenState before = screenState;
    // Function 0x0F of the video BIOS reports the current mode. If its count doesn't rise,
    // initScreen kept the state it had without asking again.
    const int modeCalls = t.machine.video().calls(0x0F);
    initScreen();
    EXPECT_EQ(t.machine.video().calls(0x0F), modeCalls);
    EXPECT_EQ(screenState.videoBase, before.videoBase);
    EXPECT_EQ(screenState.page, before.page);
    EXPECT_EQ(screenState.mode, before.mode);
    EXPECT_EQ(screenState.columns, before.columns);
    EXPECT_EQ(screenState.rows, before.rows);
    EXPECT_EQ(screenState.cellsPerPage, before.cellsPerPage);
}

struct StateCase {
    uint8_t mode;
    uint16_t segment;
    int16_t columns;
    // A page takes up more cells than it shows: 80 by 25 is 2000 cells but the next page starts
    // after 2048, and 40 by 25 is 1000 in a page of 1024.
    int16_t cellsPerPage;
    // The first and last scan line of the cursor's shape, which depend on the mode: 6 and 7 on the
    // colour modes, 11 and 12 on monochrome.
    uint8_t cursorStart;
    uint8_t cursorEnd;
};

// Test names show the mode, not the bytes of the case.
void PrintTo(const StateCase& c, std::ostream* os) { *os << "mode " << int{c.mode}; }

class ScreenStates : public ::testing::TestWithParam<StateCase> {};

// Making the machine fills in screenState, so its fields are checked first. The cursor is then
// given a foreign shape, hidden and restored, which must bring back the mode's default and not the
// shape it had before it was hidden.
TEST_P(ScreenStates, followTheModeAndRestoreItsDefaultCursor)
{
    const StateCase& c = GetParam();
    ScreenMachine t(c.mode);
    EXPECT_EQ(screenState.videoBase, (platform::FarPtr{c.segment, 0}));
    EXPECT_EQ(screenState.columns, c.columns);
    EXPECT_EQ(screenState.cellsPerPage, c.cellsPerPage);
    EXPECT_EQ(screenState.rows, 25);
    EXPECT_EQ(screenState.foreground, 7);
    EXPECT_EQ(screenState.background, 0);
    platform::Registers regs;
    regs.setAh(0x01);
    regs.cx = 0x0000;  // some other shape first
    platform::int86(0x10, regs);
    hideCursor();
    EXPECT_FALSE(t.page().cursorVisible);
    restoreCursor();
    // Cleared so that the shape read below comes from this call and not from values left in the
    // registers; it also asks about page 0.
    regs = platform::Registers{};
    regs.setAh(0x03);
    platform::int86(0x10, regs);
    EXPECT_EQ(regs.ch(), c.cursorStart);
    EXPECT_EQ(regs.cl(), c.cursorEnd);
}

INSTANTIATE_TEST_SUITE_P(, ScreenStates,
                         ::testing::Values(StateCase{3, 0xB800, 80, 2048, 6, 7}, StateCase{1, 0xB800, 40, 1024, 6, 7},
                                           StateCase{7, 0xB000, 80, 2048, 11, 12}),
                         [](const auto& info) { return "mode" + std::to_string(info.param.mode); });

TEST(CellAddress, onPageOneLiesAPageFurther)
{
    ScreenMachine t(3);
    selectPage(1);
    EXPECT_EQ(cellAddress(0, 0), (platform::FarPtr{0xB800, 4096}));
    // The last cell of the page is 24 * 80 + 79 = 1999 cells in, two bytes each, so 3998 bytes
    // after the page's start at 4096.
    EXPECT_EQ(cellAddress(79, 24), (platform::FarPtr{0xB800, 4096 + 3998}));
    EXPECT_EQ(t.page().cell(0, 0), 0x0720) << "page 1 is shown";
    // Writing straight to the address and finding the cell on the shown page proves that
    // cellAddress and the display agree, beyond the plain numbers.
    platform::pokeWord(cellAddress(79, 24), 0x0758);
    EXPECT_EQ(t.page().cell(79, 24), 0x0758);
}

// The calls an operation may make to the video BIOS: function 0x03 reads the cursor, 0x02 sets it
// and 0x09 writes a character with its attribute.
struct CostCase {
    const char* name;
    int16_t direct;
    std::function<void()> run;
    int cursorReads;
    int cursorSets;
    int writes;
};

// Test names show the case, not its bytes.
void PrintTo(const CostCase& c, std::ostream* os) { *os << c.name; }

class BiosCosts : public ::testing::TestWithParam<CostCase> {};

TEST_P(BiosCosts, areTheCallsEachOperationMakes)
{
    const CostCase& c = GetParam();
    ScreenMachine t(3);
    directVideo = c.direct;
    // Placed before the counts are taken, so that this call isn't charged to the operation.
    setCursor(10, 10);
    const pc::VideoService& video = t.machine.video();
    const int reads = video.calls(0x03), sets = video.calls(0x02), writes = video.calls(0x09);
    c.run();
    EXPECT_EQ(video.calls(0x03) - reads, c.cursorReads);
    EXPECT_EQ(video.calls(0x02) - sets, c.cursorSets);
    EXPECT_EQ(video.calls(0x09) - writes, c.writes);
}

// The slow string of three needs 2 + 6 = 8 cursor reads. A horizontal run gets by with one write
// for its 200 cells, since the BIOS function takes a repeat count; a vertical run needs a cursor
// set and a write for each row, then one more set to leave the cursor below it.
INSTANTIATE_TEST_SUITE_P(, BiosCosts,
                         ::testing::Values(
                             // Four calls a character on the slow path, after the two cursor reads.
                             CostCase{"slowString", 0, [] { writeString("abc"); }, 2 + 2 * 3, 3, 3},
                             CostCase{"directString", 1, [] { writeString("abc"); }, 2, 1, 0},
                             CostCase{"slowHorizontalRun", 0, [] { horizontalRun(0x0741, 200); }, 2, 1, 1},
                             CostCase{"slowEmptyRun", 0, [] { horizontalRun(0x0741, 0); }, 2, 1, 0},
                             CostCase{"slowVerticalRun", 0, [] { verticalRun(0x0741, 3); }, 2, 3 + 1, 3},
                             CostCase{"directVerticalRun", 1, [] { verticalRun(0x0741, 3); }, 2, 1, 0},
                             CostCase{"slowReadCell", 0, [] { readCell(); }, 0, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
