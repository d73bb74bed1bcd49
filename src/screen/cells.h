#pragma once
#include <cstdint>

// Character cells at the cursor, through video memory when `directVideo` is
// set and through the BIOS otherwise; both paths leave the same cells and
// cursor. A cell value is the character in the low byte, its attribute high.

// The text in the current attribute from the cursor on; the cursor ends just after it.
void writeString(const char* text);
uint16_t readCell();
// The cursor moves one column to the right.
void writeCell(uint16_t cell);
// `count` copies along the row; the cursor ends just after them.
void horizontalRun(uint16_t cell, int16_t count);
// `count` copies down the column; the cursor ends just below them.
void verticalRun(uint16_t cell, int16_t count);
