/*
 * Writes and reads cells at the cursor by one of two routes, chosen at each call by `directVideo`.
 * The direct route stores words in video memory, which leaves the BIOS cursor alone, so the cursor
 * must be set separately. The BIOS route writes at the cursor without moving it, so it too needs a
 * setCursor after writing.
 */
#include "cells.h"

#include <cstring>

#include "cursor.h"
#include "platform/bios.h"
#include "screen_state.h"

namespace {

// `bytes` further on within the segment of video memory.
platform::FarPtr advanced(platform::FarPtr at, int bytes)
{
    // The offset wraps at 64 KiB and the segment stays, unlike FarPtr's own +, which normalises
    // the result.
    return platform::FarPtr{at.segment, static_cast<uint16_t>(at.offset + bytes)};
}

// INT 10h function 09h: `count` cells from the cursor, which stays.
void writeCharacterAndAttribute(uint16_t cell, uint16_t count)
{
    platform::Registers regs;
    regs.setAh(0x09);
    regs.setAl(static_cast<uint8_t>(cell));
    regs.setBl(static_cast<uint8_t>(cell >> 8));
    regs.setBh(static_cast<uint8_t>(screenState.page));
    regs.cx = count;
    platform::int86(0x10, regs);
}

}  // namespace

void writeString(const char* text)
{
    // Read once, before the loop: the direct path counts from this start, while writeCell reads
    // the cursor afresh for each character.
    const int16_t x = cursorColumn();
    const int16_t y = cursorRow();
    const uint16_t attribute = currentAttribute();
    const int n = static_cast<int>(std::strlen(text));
    for (int i = 0; i < n; ++i) {
        // Attribute 1Fh and 'A' (41h) make 1F41h. Without the unsigned cast, a character above 127
        // could be negative and spoil the attribute byte.
        const uint16_t cell = static_cast<uint16_t>(attribute * 256 + static_cast<unsigned char>(text[i]));
        if (directVideo != 0) {
            platform::pokeWord(advanced(cellAddress(x, y), 2 * i), cell);
        } else {
            writeCell(cell);
        }
    }
    // The BIOS path needs no such step, since each writeCell has already moved the cursor.
    if (directVideo != 0) setCursor(static_cast<int16_t>(x + n), y);
}

uint16_t readCell()
{
    if (directVideo != 0) return platform::peekWord(cellAddress(cursorColumn(), cursorRow()));
    platform::Registers regs;
    regs.setAh(0x08);
    regs.setBh(static_cast<uint8_t>(screenState.page));
    platform::int86(0x10, regs);
    return regs.ax;
}

void writeCell(uint16_t cell)
{
    const int16_t x = cursorColumn();
    const int16_t y = cursorRow();
    if (directVideo != 0) {
        platform::pokeWord(cellAddress(x, y), cell);
    } else {
        writeCharacterAndAttribute(cell, 1);
    }
    setCursor(static_cast<int16_t>(x + 1), y);
}

void horizontalRun(uint16_t cell, int16_t count)
{
    const int16_t x = cursorColumn();
    const int16_t y = cursorRow();
    if (directVideo != 0) {
        // A count of zero or less writes nothing on either path, yet the cursor still moves by it,
        // so a negative count takes it left.
        for (int i = 0; i < count; ++i) platform::pokeWord(advanced(cellAddress(x, y), 2 * i), cell);
    } else if (count > 0) {
        // The BIOS is handed only the low 8 bits of the count.
        writeCharacterAndAttribute(cell, static_cast<uint8_t>(count));
    }
    setCursor(static_cast<int16_t>(x + count), y);
}

void verticalRun(uint16_t cell, int16_t count)
{
    const int16_t x = cursorColumn();
    const int16_t y = cursorRow();
    for (int i = 0; i < count; ++i) {
        if (directVideo != 0) {
            // Two bytes a cell: with 80 columns, each row down is 160 bytes further.
            platform::pokeWord(advanced(cellAddress(x, y), 2 * screenState.columns * i), cell);
        } else {
            // Function 09h repeats along the row only, so a column takes one call per cell with
            // the cursor moved down in between.
            writeCharacterAndAttribute(cell, 1);
            setCursor(x, static_cast<int16_t>(y + i + 1));
        }
    }
    // Needed by the direct path, which has not moved the cursor; after a BIOS run it sets the same
    // position again.
    setCursor(x, static_cast<int16_t>(y + count));
}
