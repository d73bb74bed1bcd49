/*
 * Reads and sets the cursor through INT 10h, passing the page from screenState with each position
 * call. No position is kept here, so each query is an interrupt of its own and sees moves made
 * elsewhere.
 */
#include "cursor.h"

#include "platform/bios.h"
#include "screen_state.h"

namespace {

constexpr int16_t monochromeMode = 7;

platform::Registers readCursorPosition()
{
    platform::Registers regs;
    regs.setAh(0x03);
    regs.setBh(static_cast<uint8_t>(screenState.page));
    platform::int86(0x10, regs);
    return regs;
}

void setCursorType(uint8_t startLine, uint8_t endLine)
{
    platform::Registers regs;
    regs.setAh(0x01);
    regs.setCh(startLine);
    regs.setCl(endLine);
    platform::int86(0x10, regs);
}

}  // namespace

int16_t cursorColumn() { return readCursorPosition().dl(); }

int16_t cursorRow() { return readCursorPosition().dh(); }

void setCursor(int16_t column, int16_t row)
{
    platform::Registers regs;
    regs.setAh(0x02);
    regs.setBh(static_cast<uint8_t>(screenState.page));
    // Only the low 8 bits reach the BIOS, so a column of -1 arrives as 255.
    regs.setDh(static_cast<uint8_t>(row));
    regs.setDl(static_cast<uint8_t>(column));
    platform::int86(0x10, regs);
}

void hideCursor() { setCursorType(0xFF, 0xFF); }

void restoreCursor()
{
    if (screenState.mode == monochromeMode) {
        setCursorType(11, 12);
    } else {
        setCursorType(6, 7);
    }
}
