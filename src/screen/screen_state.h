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

// Back to the state at load.
void resetScreenState();
