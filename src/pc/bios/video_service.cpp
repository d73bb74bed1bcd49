/*
 * Answers INT 10h calls for a text screen whose cells lie in the video segment and whose cursors
 * and active page lie in the BIOS data area, all in the program's own memory. What a program
 * writes directly to the data area, or to a page already blanked, is therefore seen by later
 * calls. displayedPage reads the shown page back out for the host. The constructor fills the data
 * area first, since the methods take their values from there.
 */
#include "video_service.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

#include "pc/memory/memory_map.h"

namespace pc {

namespace {

// Linear addresses in segment 40h: 449h is 0040:0049.
constexpr uint32_t bdaMode = 0x449;
constexpr uint32_t bdaColumns = 0x44A;
constexpr uint32_t bdaPageSize = 0x44C;
constexpr uint32_t bdaPageStart = 0x44E;
constexpr uint32_t bdaCursors = 0x450;  // column and row of each of 8 pages
constexpr uint32_t bdaCursorEnd = 0x460;
constexpr uint32_t bdaCursorStart = 0x461;
constexpr uint32_t bdaActivePage = 0x462;
constexpr int cursorSlots = 8;
// A start line with this bit set switches the cursor off.
constexpr uint8_t cursorOffBit = 0x20;
// Attribute 07h in the high byte, a space in the low byte.
constexpr uint16_t blankCell = 0x0720;

constexpr std::array<VideoMode, 3> modes{{
    {3, 80, 4096, 8, memory_map::colourTextSegment, 6, 7},
    {1, 40, 2048, 8, memory_map::colourTextSegment, 6, 7},
    {7, 80, 4096, 1, memory_map::monoTextSegment, 11, 12},
}};

// An unknown number throws, so the service cannot be built in a mode that the table lacks.
const VideoMode& findMode(uint8_t number)
{
    for (const VideoMode& mode : modes) {
        if (mode.number == number) return mode;
    }
    throw std::invalid_argument("video mode " + std::to_string(number) + " is not one of 3, 1 and 7");
}

// A slot is two bytes, the column and then the row. BH may hold any page number, and the remainder
// keeps it within the eight slots: page 9 shares the slot of page 1 instead of reaching the bytes
// behind them.
uint32_t cursorSlot(uint8_t page) { return bdaCursors + 2u * (page % cursorSlots); }

}  // namespace

VideoService::VideoService(Memory& memory, uint8_t mode) : memory_(memory), mode_(findMode(mode))
{
    memory_.setByte(bdaMode, mode_.number);
    memory_.setWord(bdaColumns, mode_.columns);
    memory_.setWord(bdaPageSize, mode_.pageBytes);
    memory_.setWord(bdaPageStart, 0);
    for (int page = 0; page < cursorSlots; ++page) memory_.setWord(cursorSlot(static_cast<uint8_t>(page)), 0);
    memory_.setByte(bdaCursorStart, mode_.cursorStart);
    memory_.setByte(bdaCursorEnd, mode_.cursorEnd);
    memory_.setByte(bdaActivePage, 0);
    blankUntouched(0);
}

// The screen a program finds: blank, light grey on black. A page is blanked
// when the service first meets it, so that a run that shows nothing but
// the first page fills no other.
void VideoService::blankUntouched(uint8_t page) const
{
    // Page numbers come here straight from BH, up to 255, so this test also guards the shift and
    // the subspan below.
    if (page >= mode_.pages) return;
    const unsigned bit = 1u << page;
    // Callers come here before they touch a cell, because a first blanking after a write would
    // wipe out what was written.
    if ((blanked_ & bit) != 0) return;
    blanked_ |= bit;
    const uint32_t start = platform::FarPtr{mode_.segment, static_cast<uint16_t>(page * mode_.pageBytes)}.linear();
    const std::span<uint8_t> text = memory_.all().subspan(start, mode_.pageBytes);
    // The character lies at the even address and its attribute behind it, the low byte first as in
    // a memory word.
    for (size_t at = 0; at + 1 < text.size(); at += 2) {
        text[at] = static_cast<uint8_t>(blankCell & 0xFF);
        text[at + 1] = static_cast<uint8_t>(blankCell >> 8);
    }
}

uint16_t VideoService::handle(platform::Registers& regs)
{
    // Counted before the dispatch, so functions without a case are counted too; those leave the
    // registers as they are.
    ++calls_[regs.ah()];
    switch (regs.ah()) {
    case 0x01: setCursorType(regs); break;
    case 0x02: setCursorPosition(regs); break;
    case 0x03: readCursorPosition(regs); break;
    case 0x05: selectPage(regs); break;
    case 0x07: scrollDown(regs); break;
    case 0x08: readCharacter(regs); break;
    case 0x09: writeCharacter(regs); break;
    case 0x0F:
        // Read from the data area and not from mode_, so a program that has changed these bytes
        // gets its own values back.
        regs.setAl(memory_.byte(bdaMode));
        regs.setAh(static_cast<uint8_t>(memory_.word(bdaColumns)));
        regs.setBh(activePage());
        break;
    default: break;
    }
    return 0;
}

int VideoService::calls(uint8_t function) const
{
    auto found = calls_.find(function);
    return found == calls_.end() ? 0 : found->second;
}

TextPage VideoService::displayedPage() const
{
    TextPage page;
    page.mode = mode_.number;
    page.columns = mode_.columns;
    page.rows = rows();
    page.cells.reserve(static_cast<size_t>(page.columns * page.rows));
    const uint8_t shown = activePage();
    // The active page number may have been put into the data area directly, without selectPage, so
    // the page may still be untouched here.
    blankUntouched(shown);
    for (int row = 0; row < page.rows; ++row) {
        for (int column = 0; column < page.columns; ++column) {
            page.cells.push_back(memory_.word(cellAt(shown, column, row)));
        }
    }
    page.cursorColumn = memory_.byte(cursorSlot(shown));
    page.cursorRow = memory_.byte(cursorSlot(shown) + 1);
    page.cursorVisible = (memory_.byte(bdaCursorStart) & cursorOffBit) == 0;
    return page;
}

// A page the adapter does not have is ignored, as it is on a monochrome card.
void VideoService::selectPage(platform::Registers& regs)
{
    if (regs.al() >= mode_.pages) return;
    blankUntouched(regs.al());
    memory_.setByte(bdaActivePage, regs.al());
    // The page start has to follow the page number: page 2 of mode 3 starts at 2 * 4096 = 8192.
    memory_.setWord(bdaPageStart, static_cast<uint16_t>(regs.al() * mode_.pageBytes));
}

void VideoService::setCursorType(platform::Registers& regs)
{
    memory_.setByte(bdaCursorStart, regs.ch());
    memory_.setByte(bdaCursorEnd, regs.cl());
}

void VideoService::setCursorPosition(platform::Registers& regs)
{
    memory_.setByte(cursorSlot(regs.bh()), regs.dl());
    memory_.setByte(cursorSlot(regs.bh()) + 1, regs.dh());
}

void VideoService::readCursorPosition(platform::Registers& regs) const
{
    regs.setDl(memory_.byte(cursorSlot(regs.bh())));
    regs.setDh(memory_.byte(cursorSlot(regs.bh()) + 1));
    regs.setCh(memory_.byte(bdaCursorStart));
    regs.setCl(memory_.byte(bdaCursorEnd));
}

void VideoService::readCharacter(platform::Registers& regs) const
{
    const uint8_t page = regs.bh();
    blankUntouched(page);
    // The whole cell goes into AX, so the character lands in AL and the attribute in AH.
    regs.ax = memory_.word(cellAt(page, memory_.byte(cursorSlot(page)), memory_.byte(cursorSlot(page) + 1)));
}

// Like a PC BIOS, the cells run on past the end of the row; the cursor stays.
void VideoService::writeCharacter(platform::Registers& regs)
{
    const uint8_t page = regs.bh();
    blankUntouched(page);
    const int column = memory_.byte(cursorSlot(page));
    const int row = memory_.byte(cursorSlot(page) + 1);
    // The attribute goes above the character: BL 1Fh with 'A' makes 1F41h.
    const uint16_t cell = static_cast<uint16_t>(regs.bl() << 8 | regs.al());
    // With 80 columns, CX 4 at column 78 of row 0 fills columns 78 and 79 and then 0 and 1 of row
    // 1. CX 0 writes nothing.
    for (int i = 0; i < regs.cx; ++i) memory_.setWord(cellAt(page, column, row, i), cell);
}

// The rectangle is cut to the screen; 0 lines, or as many as it has, blank it.
void VideoService::scrollDown(platform::Registers& regs)
{
    const int top = regs.ch();
    const int left = regs.cl();
    // Just the lower right corner needs cutting, as CH and CL cannot be negative; a top or left
    // edge beyond it leaves an empty rectangle, which returns below.
    const int bottom = std::min<int>(regs.dh(), rows() - 1);
    const int right = std::min<int>(regs.dl(), mode_.columns - 1);
    if (top > bottom || left > right) return;
    const int height = bottom - top + 1;
    const int lines = regs.al() == 0 || regs.al() >= height ? height : regs.al();
    // The lines that open up take their attribute from BH.
    const uint16_t blank = static_cast<uint16_t>(regs.bh() << 8 | ' ');
    const uint8_t page = activePage();
    blankUntouched(page);
    // Goes from the bottom up because each row is filled from one above it; from the top down,
    // sources would be overwritten before they were read. For rows 5 to 9 and 2 lines, 9 takes 7,
    // 8 takes 6, 7 takes 5, and 6 and 5 become blank.
    for (int row = bottom; row >= top; --row) {
        for (int column = left; column <= right; ++column) {
            const uint16_t cell = row - lines >= top ? memory_.word(cellAt(page, column, row - lines)) : blank;
            memory_.setWord(cellAt(page, column, row), cell);
        }
    }
}

uint8_t VideoService::activePage() const { return memory_.byte(bdaActivePage); }

// A cell is two bytes, so 4096 bytes at 80 columns hold 2048 cells, or 25 whole rows; the 48 cells
// left over lie below the last row. A page of 2048 bytes at 40 columns gives 25 rows too.
int VideoService::rows() const { return mode_.pageBytes / 2 / mode_.columns; }

uint32_t VideoService::cellAt(uint8_t page, int column, int row, int index) const
{
    // In mode 3, page 1, column 3, row 2 gives 4096 + 2 * 163 = 4422. The cast wraps the offset at
    // 64K, so a long run of cells comes back to the start of the segment and does not reach the
    // memory behind it.
    const uint16_t offset =
        static_cast<uint16_t>(page * mode_.pageBytes + 2 * (row * mode_.columns + column) + 2 * index);
    return platform::FarPtr{mode_.segment, offset}.linear();
}

}  // namespace pc
