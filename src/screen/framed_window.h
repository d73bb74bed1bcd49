#pragma once
#include <cstdint>

// Double-framed text windows over saved screen contents. Rectangles are
// left, top, right, bottom, all inclusive; a save area holds one cell value
// per cell of the rectangle, row by row.

// Remembers the cursor, saves the rectangle, blanks it and draws the frame.
void openWindow(int16_t left, int16_t top, int16_t right, int16_t bottom, const char* title, uint16_t* saveArea,
                int16_t* rememberedColumn, int16_t* rememberedRow);
// Puts the saved cells and the cursor back.
void closeWindow(int16_t left, int16_t top, int16_t right, int16_t bottom, const uint16_t* saveArea,
                 int16_t rememberedColumn, int16_t rememberedRow);
// The frame in the current attribute, the title (cut to fit) in its top border.
void drawFrame(int16_t left, int16_t top, int16_t right, int16_t bottom, const char* title);
// Blanks the rectangle in the current attribute; `lines` is 0.
void clearWindow(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t lines);
void saveCells(int16_t left, int16_t top, int16_t right, int16_t bottom, uint16_t* saveArea);
void restoreCells(int16_t left, int16_t top, int16_t right, int16_t bottom, const uint16_t* saveArea);
