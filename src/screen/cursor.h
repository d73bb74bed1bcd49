#pragma once
#include <cstdint>

// The BIOS cursor of the page in use, in both video paths.

int16_t cursorColumn();
int16_t cursorRow();
void setCursor(int16_t column, int16_t row);
void hideCursor();
// Visible again, in the adapter's default shape.
void restoreCursor();
