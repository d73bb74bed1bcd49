#pragma once
#include <cstdint>

#include "common/text_block.h"

constexpr int noticeColourCount = 7;

extern const char* const wideNotice[];
extern const char* const narrowNotice[];
// Window colour, then the paragraph colours; changed in place on a monochrome screen.
extern int16_t noticeColours[noticeColourCount];

// Shows the framed opening notice and waits for Enter.
void showNotice(const char* title, TextBlock narrow, TextBlock wide, int16_t* colours);

// Back to the state at load.
void resetNoticeColours();
