/*
 * Draws double-lined text windows and puts back what they covered. Opening records the cursor
 * first, because saving cells through the BIOS moves it, then saves the cells before clearing and
 * framing overwrite them; closing writes the cells and sets the cursor last, for the same reason.
 * Nothing about an open window is kept here: the caller holds the buffer and cursor and must pass
 * the same rectangle to both calls. Clearing and framing take their colours from the shared screen
 * state, so these must be set beforehand.
 */
#include "framed_window.h"

#include <cstring>

#include "cells.h"
#include "cursor.h"
#include "platform/bios.h"
#include "screen_state.h"

namespace {

constexpr uint8_t topLeft = 201;
constexpr uint8_t horizontal = 205;
constexpr uint8_t topRight = 187;
constexpr uint8_t vertical = 186;
constexpr uint8_t bottomLeft = 200;
constexpr uint8_t bottomRight = 188;
constexpr uint8_t openBracket = 181;
constexpr uint8_t closeBracket = 198;
constexpr uint8_t blank = 32;
constexpr int titleCopySize = 80;
// Corners, brackets and the blank on each side of the title.
constexpr int titleFrameCells = 6;

// The title cut to the border, and to its 80-byte copy: never below 0
// however narrow the window.
int16_t titleLength(const char* title, int16_t width)
{
    const size_t whole = std::strlen(title);
    // At most 79, which leaves the last byte of the 80-byte copy for the terminator.
    int16_t length = static_cast<int16_t>(whole < titleCopySize ? whole : titleCopySize - 1);
    // A width of 33 leaves 27 characters for the title; a width of 4 gives -2, which the return
    // raises to 0.
    if (length > width - titleFrameCells) length = static_cast<int16_t>(width - titleFrameCells);
    return length < 0 ? int16_t{0} : length;
}

// Attribute 7 and character 201 give 7 * 256 + 201 = 1993.
uint16_t frameCell(uint8_t character) { return static_cast<uint16_t>(currentAttribute() * 256 + character); }

}  // namespace

void openWindow(int16_t left, int16_t top, int16_t right, int16_t bottom, const char* title, uint16_t* saveArea,
                int16_t* rememberedColumn, int16_t* rememberedRow)
{
    *rememberedColumn = cursorColumn();
    *rememberedRow = cursorRow();
    saveCells(left, top, right, bottom, saveArea);
    clearWindow(left, top, right, bottom, 0);
    drawFrame(left, top, right, bottom, title);
}

void closeWindow(int16_t left, int16_t top, int16_t right, int16_t bottom, const uint16_t* saveArea,
                 int16_t rememberedColumn, int16_t rememberedRow)
{
    restoreCells(left, top, right, bottom, saveArea);
    setCursor(rememberedColumn, rememberedRow);
}

void drawFrame(int16_t left, int16_t top, int16_t right, int16_t bottom, const char* title)
{
    const int16_t width = static_cast<int16_t>(right - left + 1);
    const int16_t height = static_cast<int16_t>(bottom - top + 1);
    const int16_t length = titleLength(title, width);
    char copy[titleCopySize];
    std::memcpy(copy, title, static_cast<size_t>(length));
    copy[length] = '\0';
    // An odd cell goes to the right: width 40 and a title of 11 leave 23 cells, 11 on the left and
    // 12 on the right.
    const int16_t leftFill = static_cast<int16_t>((width - length - titleFrameCells) / 2);
    const int16_t rightFill = static_cast<int16_t>(width - length - titleFrameCells - leftFill);

    // The top border is one chain of writes, each starting where the one before left the cursor,
    // so their order is the order on screen.
    setCursor(left, top);
    writeCell(frameCell(topLeft));
    horizontalRun(frameCell(horizontal), leftFill);
    writeCell(frameCell(openBracket));
    writeCell(frameCell(blank));
    writeString(copy);
    writeCell(frameCell(blank));
    writeCell(frameCell(closeBracket));
    horizontalRun(frameCell(horizontal), rightFill);
    writeCell(frameCell(topRight));

    setCursor(left, static_cast<int16_t>(top + 1));
    // Two less than the height, since the corners take the first and last row.
    verticalRun(frameCell(vertical), static_cast<int16_t>(height - 2));
    setCursor(right, static_cast<int16_t>(top + 1));
    verticalRun(frameCell(vertical), static_cast<int16_t>(height - 2));

    setCursor(left, bottom);
    writeCell(frameCell(bottomLeft));
    horizontalRun(frameCell(horizontal), static_cast<int16_t>(width - 2));
    writeCell(frameCell(bottomRight));
}

// Always through the BIOS, whichever path is chosen.
void clearWindow(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t lines)
{
    platform::Registers regs;
    regs.setAh(0x07);
    // BIOS function 07h scrolls a window down; a count of 0 blanks the whole window with the
    // attribute in BH.
    regs.setAl(static_cast<uint8_t>(lines));
    regs.setBh(currentAttribute());
    regs.setCh(static_cast<uint8_t>(top));
    regs.setCl(static_cast<uint8_t>(left));
    regs.setDh(static_cast<uint8_t>(bottom));
    regs.setDl(static_cast<uint8_t>(right));
    platform::int86(0x10, regs);
}

void saveCells(int16_t left, int16_t top, int16_t right, int16_t bottom, uint16_t* saveArea)
{
    // Runs on across rows, so the buffer needs width times height entries; restoreCells reads them
    // in the same order.
    int i = 0;
    for (int16_t row = top; row <= bottom; ++row) {
        for (int16_t column = left; column <= right; ++column) {
            if (directVideo != 0) {
                saveArea[i++] = platform::peekWord(cellAddress(column, row));
            } else {
                // readCell takes the cell at the cursor, so the caller's cursor position is lost
                // on this path.
                setCursor(column, row);
                saveArea[i++] = readCell();
            }
        }
    }
}

void restoreCells(int16_t left, int16_t top, int16_t right, int16_t bottom, const uint16_t* saveArea)
{
    int i = 0;
    for (int16_t row = top; row <= bottom; ++row) {
        for (int16_t column = left; column <= right; ++column) {
            if (directVideo != 0) {
                platform::pokeWord(cellAddress(column, row), saveArea[i++]);
            } else {
                // Set for every cell, as writeCell only moves right and would not reach the start
                // of the next row.
                setCursor(column, row);
                writeCell(saveArea[i++]);
            }
        }
    }
}
