// The terminal presenter: when it takes and gives back the alternate screen,
// what it draws (glyphs, colours, cursor, clipping), its screen log, and
// the settings that choose them.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "coco_disk_builder.h"
#include "pc/bios/video_service.h"
#include "pc/host/terminal/display.h"
#include "pc/host/terminal/screen_log.h"
#include "pc/host/terminal/screen_presenter.h"
#include "pc/host/terminal/terminal_drawing.h"
#include "pc/memory/memory.h"
#include "support/run_binary.h"
#include "support/screen_log_reader.h"

namespace {

using testing_support::BinaryRun;
using testing_support::TempDir;

// Stands in for the terminal: calls that change the screen go into `events` in order, so a test
// can compare the exact sequence. A draw is recorded by name only, with its escapes kept apart in
// `lastDrawing`, while a note carries its whole text.
class FakeDisplay : public pc::Display {
public:
    pc::TerminalSize size() const override { return terminalSize; }
    void enterAlternateScreen() override { events.push_back("enter"); }
    void leaveAlternateScreen() override { events.push_back("leave"); }
    void draw(std::string_view escapes) override
    {
        events.push_back("draw");
        // Copies the characters, because the view need not outlive the call.
        lastDrawing = escapes;
    }
    void note(std::string_view line) override { events.push_back("note: " + std::string(line)); }

    // Big enough for the whole PC page, so nothing is cut by default. A test assigns another size
    // before or between syncs to play a small or resized terminal.
    pc::TerminalSize terminalSize{80, 25};
    std::vector<std::string> events;
    std::string lastDrawing;
};

constexpr uint32_t colourText = 0xB8000;

// Tests change the PC's memory directly, as a program would, then call `sync()` and look at what
// reached the display. Each test builds its own presenter, since the constructor arguments are
// part of what is tested.
class Presenter : public ::testing::Test {
protected:
    // A cell is a word with the character in the low byte and the attribute in the high byte.
    // Column 3 of row 4 lies at 2 * (4 * 80 + 3) = 646, which is 0xB8286. Nothing checks the
    // range: column 80 would land in the next row.
    void setCell(int column, int row, uint16_t cell) { memory_.setWord(colourText + 2 * (row * 80 + column), cell); }
    // Hands over the events and leaves the list empty, so each expectation covers only the calls
    // since the one before.
    std::vector<std::string> takeEvents() { return std::exchange(display_.events, {}); }

    pc::Memory memory_;
    // Must stay below `memory_`: members are built in the order they are declared, and this one is
    // given the memory.
    pc::VideoService video_{memory_, 3};
    FakeDisplay display_;
};

TEST_F(Presenter, staysOffTheTerminalWhileTheCellsAreAsAtStart)
{
    pc::ScreenPresenter presenter(video_, &display_, true, nullptr);
    presenter.sync();
    // The BIOS keeps the cursor of page 0 at 0x450, the column in the low byte and the row in the
    // next.
    memory_.setByte(0x450, 40);  // only the cursor moves
    presenter.sync();
    presenter.finish();
    // Even `finish()` is silent here, as a screen that was never taken needs no giving back.
    EXPECT_TRUE(display_.events.empty());
}

TEST_F(Presenter, takesTheAlternateScreenAtTheFirstChangeAndLeavesItWhenTheCellsAreBack)
{
    pc::ScreenPresenter presenter(video_, &display_, true, nullptr);
    // Character 0xC9 (╔) with attribute 0x0A, light green on black.
    setCell(3, 4, 0x0AC9);
    presenter.sync();
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"enter", "draw"}));
    presenter.sync();
    EXPECT_TRUE(takeEvents().empty()) << "an unchanged page is drawn again";
    setCell(4, 4, 0x0ACD);
    presenter.sync();
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"draw"}));
    // 0x0720 is the grey-on-black blank these cells held at the start. Both must be blank again
    // before the screen is given back, and that happens in `sync()`, so the later `finish()` has
    // nothing left to do.
    setCell(3, 4, 0x0720);
    setCell(4, 4, 0x0720);
    presenter.sync();
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"leave"}));
    presenter.finish();
    EXPECT_TRUE(takeEvents().empty());
}

TEST_F(Presenter, givesTheTerminalBackWhenItEnds)
{
    {
        // The inner scope ends the presenter without a call to `finish()`, so the "leave" has to
        // come from its destructor.
        pc::ScreenPresenter presenter(video_, &display_, true, nullptr);
        setCell(0, 0, 0x0741);
        presenter.sync();
    }
    EXPECT_EQ(display_.events, (std::vector<std::string>{"enter", "draw", "leave"}));
}

// The full note is 105 characters long, so a terminal of 60 columns shows only its first 60 while
// the page is up. The whole text is expected afterwards.
const std::string clippingNote =
    "trovalix: the terminal (60 x 20) is smaller than the PC screen (80 x 25); only its top-left part is shown";

TEST_F(Presenter, drawsWhatFitsOnASmallTerminalWithTheNoteOnItsLastRowAndOnceMoreAfter)
{
    display_.terminalSize = {60, 20};
    pc::ScreenPresenter presenter(video_, &display_, true, nullptr);
    setCell(0, 0, 0x0741);
    // Column 70 is lost on 60 columns, and a visible character there makes this a real cut; losing
    // blanks alone gives no note.
    setCell(70, 0, 0x0742);  // beyond the terminal's columns
    presenter.sync();
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"enter", "draw"}));
    // Piece by piece: go to row 20, reset the rendition, erase the row, switch to reverse video,
    // write the cut note, reset again.
    const std::string noteRow = "\x1b[20;1H\x1b[0m\x1b[K\x1b[7m" + clippingNote.substr(0, 60) + "\x1b[0m";
    const size_t note = display_.lastDrawing.find(noteRow);
    ASSERT_NE(note, std::string::npos) << "the note stands on the last row while the page is up";
    EXPECT_NE(display_.lastDrawing.find("\x1b[19;1H"), std::string::npos);
    // A second move to row 20 after the note would mean that the page's own row 20 is written on
    // top of it.
    EXPECT_EQ(display_.lastDrawing.find("\x1b[20;1H", note + 1), std::string::npos)
        << "the page is drawn over the note";
    setCell(1, 0, 0x0743);
    presenter.sync();
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"draw"}));
    EXPECT_NE(display_.lastDrawing.find(clippingNote.substr(0, 60)), std::string::npos);
    // The order matters: the note must follow "leave", or it would be written to the alternate
    // screen and vanish with it.
    presenter.finish();
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"leave", "note: " + clippingNote}));
}

TEST_F(Presenter, losingOnlyBlankRowsAndColumnsIsNoCut)
{
    display_.terminalSize = {80, 24};
    pc::ScreenPresenter presenter(video_, &display_, true, nullptr);
    // Rows count from 0, so this is the bottom right corner of an 80 x 24 terminal, the last cell
    // that still fits.
    setCell(79, 23, 0x0741);
    setCell(5, 24, 0x0720);  // a blank in another colour on black shows nothing
    presenter.sync();
    presenter.finish();
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"enter", "draw", "leave"}));
    EXPECT_EQ(display_.lastDrawing.find("trovalix:"), std::string::npos);
}

TEST_F(Presenter, notesTheCutWhenTheTerminalShrinksWhileThePageIsUp)
{
    pc::ScreenPresenter presenter(video_, &display_, true, nullptr);
    // The bottom row of the PC page, which still fits while the terminal has 25 rows.
    setCell(0, 24, 0x0741);
    presenter.sync();
    display_.terminalSize = {80, 24};
    setCell(1, 24, 0x0742);
    presenter.sync();
    EXPECT_NE(display_.lastDrawing.find("\x1b[24;1H\x1b[0m\x1b[K\x1b[7mtrovalix: the terminal (80 x 24)"),
              std::string::npos);
    // With both cells blank nothing is cut any more, yet the note is still due after "leave": the
    // presenter has to remember the cut from the earlier drawing.
    setCell(0, 24, 0x0720);
    setCell(1, 24, 0x0720);
    presenter.sync();
    // Enter, draw, draw, leave, note. The assertion stops the test here if there are fewer, since
    // the next lines index the list.
    ASSERT_EQ(display_.events.size(), 5u);
    EXPECT_EQ(display_.events[3], "leave");
    EXPECT_EQ(display_.events[4].rfind("note: trovalix: the terminal (80 x 24)", 0), 0u);
}

TEST_F(Presenter, logsEveryNewPageOnceWithItsCursor)
{
    TempDir dir;
    const std::string path = (dir / "screen.log").string();
    {
        // The scope ends the presenter and then the log before the file is read back.
        pc::ScreenLog log(path);
        // A null display is allowed: the log works without a terminal.
        pc::ScreenPresenter presenter(video_, nullptr, true, &log);
        // The page is still as at the start, so this sync logs nothing, and screen 1 is the
        // changed page below.
        presenter.sync();
        setCell(79, 24, 0x1EC9);
        // High byte 4 is the row and low byte 3 the column, which the header gives as "3,4".
        memory_.setWord(0x450, 0x0403);
        presenter.sync();
        presenter.sync();
        // 0x461 holds the cursor's start line, and bit 0x20 in it hides the cursor. The cells stay
        // the same, so the hidden cursor alone makes a second screen.
        memory_.setByte(0x461, 0x20);
        presenter.sync();
    }
    const auto screens = screen_test::readScreenLog(path);
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0].header, "screen 1: mode 3, 80 x 25, cursor 3,4 shown");
    EXPECT_EQ(screens[1].header, "screen 2: mode 3, 80 x 25, cursor 3,4 hidden");
    ASSERT_EQ(screens[0].text.size(), 25u);
    EXPECT_EQ(screens[0].text[24], std::string(79, ' ') + "╔");
    EXPECT_EQ(screens[0].attribute(79, 24), 0x1E);
    EXPECT_EQ(screens[0].attribute(78, 24), 0x07);
}

TEST(ScreenLog, namesAFileItCannotCreate)
{
    try {
        pc::ScreenLog log("/nonexistent-folder/screen.log");
        // Reached only if the constructor did not throw.
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("/nonexistent-folder/screen.log"), std::string::npos);
    }
}

// `sgr` is the parameter list that goes between ESC[ and the final m.
struct RenditionCase {
    uint8_t attribute;
    bool monochrome;
    const char* sgr;
};

// Test names show the case, not its bytes.
void PrintTo(const RenditionCase& c, std::ostream* os)
{
    *os << "attribute " << int{c.attribute} << (c.monochrome ? " on mono" : "");
}

class Renditions : public ::testing::TestWithParam<RenditionCase> {};

TEST_P(Renditions, mapPcAttributesToAnsi)
{
    EXPECT_EQ(pc::rendition(GetParam().attribute, GetParam().monochrome), GetParam().sgr);
}

// PC colours count blue as 1 and red as 4, ANSI the other way round, so the bits are swapped: 0x1E
// is bright yellow (14, giving 93) on blue (1, giving 44). Bit 7 adds blink, 5. On mono, 0x01 and
// 0x09 become underline, 4, instead of blue.
INSTANTIATE_TEST_SUITE_P(, Renditions,
                         ::testing::Values(RenditionCase{0x0A, false, "0;92;40"},  // light green
                                           RenditionCase{0x04, false, "0;31;40"},  // red
                                           RenditionCase{0x1E, false, "0;93;44"},  // yellow on blue
                                           RenditionCase{0x3D, false, "0;95;46"},  // light magenta on cyan
                                           RenditionCase{0x87, false, "0;37;40;5"},
                                           RenditionCase{0x07, true, "0;37;40"}, RenditionCase{0x0F, true, "0;97;40"},
                                           RenditionCase{0x01, true, "0;37;40;4"},
                                           RenditionCase{0x09, true, "0;97;40;4"}, RenditionCase{0x70, true, "0;30;47"},
                                           RenditionCase{0x00, true, "0;30;40"}));

// Four columns by two rows, cells stored row by row: a light green box top, then a blank, "AB" and
// character 7. The cursor is on the B, counted from 0.
pc::TextPage smallPage()
{
    pc::TextPage page;
    page.mode = 3;
    page.columns = 4;
    page.rows = 2;
    page.cells = {0x0AC9, 0x0ACD, 0x0ACD, 0x0ABB, 0x0720, 0x0A41, 0x0A42, 0x0707};
    page.cursorColumn = 2;
    page.cursorRow = 1;
    return page;
}

TEST(Drawing, showsGlyphsInTheirColoursAndTheCursorWhereItIs)
{
    // The cursor is hidden first and shown last, after the reset. One rendition serves a run of
    // cells with the same attribute. Character 7 must come out as its glyph •, since the raw byte
    // would ring the bell. Cursor 2,1 becomes ESC[2;3H, as ANSI counts from 1 and puts the row
    // first.
    EXPECT_EQ(pc::drawnPage(smallPage(), {80, 25}, true),
              "\x1b[?25l\x1b[0m"
              "\x1b[1;1H\x1b[0;92;40m╔══╗"
              "\x1b[2;1H\x1b[0;37;40m \x1b[0;92;40mAB\x1b[0;37;40m•"
              "\x1b[0m\x1b[2;3H\x1b[?25h");
}

TEST(Drawing, withoutColoursHasNoRenditions)
{
    EXPECT_EQ(pc::drawnPage(smallPage(), {80, 25}, false),
              "\x1b[?25l\x1b[0m\x1b[1;1H╔══╗\x1b[2;1H AB•\x1b[0m\x1b[2;3H\x1b[?25h");
}

TEST(Drawing, cutToTheTerminalLeavesAnOutsideCursorHidden)
{
    pc::TextPage page = smallPage();
    page.cursorColumn = 3;
    // Three columns and one row: the cursor in column 3 of row 1 is outside both ways, so the
    // drawing ends without showing it.
    EXPECT_EQ(pc::drawnPage(page, {3, 1}, false), "\x1b[?25l\x1b[0m\x1b[1;1H╔══\x1b[0m");
    page.cursorColumn = 0;
    page.cursorRow = 0;
    page.cursorVisible = false;
    EXPECT_EQ(pc::drawnPage(page, {80, 25}, false).find("\x1b[?25h"), std::string::npos);
}

class PresenterSettings : public ::testing::Test {
protected:
    // Builds the command line as drive setting, then the test's settings, then the arguments, for
    // example `--drive-a=... --color=always A: C:`. The disk is written anew for each call, so a
    // test may run the program more than once.
    BinaryRun run(std::vector<std::string> settings, std::vector<std::string> arguments = {"A:", "C:"})
    {
        mkdisk::CocoDiskBuilder disk;
        disk.addFile("HELLO", "BAS", std::vector<uint8_t>(10, 'h'));
        mkdisk::writeFile((dir_ / "disk.dsk").string(), disk.sectors());
        settings.insert(settings.begin(), "--drive-a=" + (dir_ / "disk.dsk").string());
        settings.insert(settings.end(), arguments.begin(), arguments.end());
        return testing_support::runTrovalix(settings, dir_.path(), "\r");
    }

    TempDir dir_;
};

TEST_F(PresenterSettings, colourAlwaysDrawsEvenIntoAPipeAndGivesTheScreenBack)
{
    const BinaryRun r = run({"--color=always"});
    EXPECT_EQ(r.status, 0) << r.err;
    const size_t enter = r.out.find("\x1b[?1049h");
    // A missing frame gives npos, the largest value, which then fails the comparison with `leave`.
    const size_t frame = r.out.find("\x1b[0;92;40m╔");
    const size_t leave = r.out.find("\x1b[?1049l");
    const size_t banner = r.out.find("Trovalix 0.1");
    ASSERT_NE(enter, std::string::npos);
    EXPECT_LT(enter, frame);
    EXPECT_LT(frame, leave);
    EXPECT_LT(leave, banner) << "the screen must be given back before the run goes on";
    EXPECT_EQ(r.out.find("\x1b[?1049h", enter + 1), std::string::npos);
}

TEST_F(PresenterSettings, nothingIsDrawnIntoAPipeOtherwise)
{
    for (const char* colour : {"--color=auto", "--color=never"}) {
        const BinaryRun r = run({colour});
        EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << colour;
        EXPECT_EQ(r.status, 0) << colour;
    }
}

struct BadSetting {
    const char* setting;
    const char* errorPart;
};

// Test names show the case, not its bytes.
void PrintTo(const BadSetting& c, std::ostream* os) { *os << c.setting; }

// `PresenterSettings` is already a `Test`, so only the parameter interface is added;
// `TestWithParam` would bring in a second `Test` base.
class BadPresenterSettings : public PresenterSettings, public ::testing::WithParamInterface<BadSetting> {};

TEST_P(BadPresenterSettings, areStartUpErrors)
{
    const BinaryRun r = run({GetParam().setting});
    EXPECT_EQ(r.status, 3);
    // Empty output shows that the run stopped before its banner and before any drawing.
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(GetParam().errorPart), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    , BadPresenterSettings,
    ::testing::Values(BadSetting{"--video-mode=2", "--video-mode=2: expected 3 (80 x 25 colour), 1"},
                      BadSetting{"--color=sometimes", "--color=sometimes: expected auto, always or never"},
                      BadSetting{"--screen-log=/nonexistent-folder/log",
                                 "--screen-log=/nonexistent-folder/log: cannot create"}));

}  // namespace
