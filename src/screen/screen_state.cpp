/*
 * Holds the one description of the screen that the drawing code shares: mode, page, size, colours
 * and the start of video memory. initScreen fills it from the BIOS and must run before addresses
 * or sizes are used; later calls do nothing until resetScreenState clears the flag.
 */
#include "screen_state.h"

#include "platform/bios.h"

ScreenState screenState;
int16_t screenInitialised = 0;
int16_t directVideo = 0;

namespace {
constexpr int16_t monochromeMode = 7;
}

void initScreen()
{
    if (screenInitialised != 0) return;
    screenInitialised = 1;
    platform::Registers regs;
    regs.setAh(0x0F);
    platform::int86(0x10, regs);
    screenState.mode = regs.al();
    screenState.columns = regs.ah();
    screenState.page = regs.bh();
    // The BIOS data area keeps the page size in bytes here, two per cell.
    const uint16_t pageBytes = platform::peekWord(platform::FarPtr{0x0000, 0x044C});
    screenState.cellsPerPage = static_cast<int16_t>(pageBytes / 2);
    // The division drops the spare cells at the end of a page: 4096 bytes are 2048 cells, and 2048
    // / 80 gives 25 rows.
    screenState.rows =
        screenState.columns == 0 ? int16_t{0} : static_cast<int16_t>(screenState.cellsPerPage / screenState.columns);
    screenState.foreground = 7;
    screenState.background = 0;
    screenState.videoBase =
        platform::FarPtr{static_cast<uint16_t>(screenState.mode == monochromeMode ? 0xB000 : 0xB800), 0x0000};
}

void selectPage(int16_t p)
{
    screenState.page = p;
    platform::Registers regs;
    regs.setAh(0x05);
    regs.setAl(static_cast<uint8_t>(p));
    platform::int86(0x10, regs);
}

// The sum is formed on the 16-bit offset, as a near pointer into the segment.
platform::FarPtr cellAddress(int16_t column, int16_t row)
{
    // Column 10, row 2 of page 1, with 80 columns and 2048 cells a page: 2 * 170 + 4096 = 4436.
    const int offset = screenState.videoBase.offset + 2 * (row * screenState.columns + column) +
        2 * screenState.cellsPerPage * screenState.page;
    return platform::FarPtr{screenState.videoBase.segment, static_cast<uint16_t>(offset)};
}

uint8_t currentAttribute() { return static_cast<uint8_t>(screenState.background * 16 + screenState.foreground); }

void resetScreenState()
{
    screenState = ScreenState{};
    screenInitialised = 0;
    directVideo = 0;
}
