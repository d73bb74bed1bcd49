#pragma once
#include <cstdint>

#include "platform/far_pointer.h"

struct ScreenState {
    platform::FarPtr videoBase;
    int16_t page;
    int16_t mode;
    int16_t columns;
    int16_t rows;
    int16_t cellsPerPage;
    int16_t background;
    int16_t foreground;
};

extern ScreenState screenState;
extern int16_t screenInitialised;
// Non-zero: cells go straight to video memory; 0: through the BIOS.
extern int16_t directVideo;

// Learns the video mode, page and size, once.
void initScreen();

// Writes and shows page p from now on.
void selectPage(int16_t p);

// Where cell (column, row) of page `page` lies in video memory.
platform::FarPtr cellAddress(int16_t column, int16_t row);

// background * 16 + foreground, in 8 bits.
uint8_t currentAttribute();

// Back to the state at load.
void resetScreenState();
