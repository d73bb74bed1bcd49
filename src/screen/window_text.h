#pragma once
#include <cstdint>

// Writes the text centred between columns left and right of the row.
void centreText(const char* text, int16_t row, int16_t left, int16_t right);
// Puts the press-Enter prompt centred on the row, sounds the bell and waits
// for Enter with the cursor hidden.
void frameWaitForEnter(int16_t row, int16_t left, int16_t right);
