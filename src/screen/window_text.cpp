/*
 * Writes centred lines and runs the press-Enter prompt, which is placed over a window's bottom
 * border. Both write at the cursor in the current attribute, so the caller sets the colour first.
 */
#include "window_text.h"

#include <cstring>

#include "cells.h"
#include "cursor.h"
#include "platform/bios.h"
#include "platform/runtime.h"
#include "platform/text_format.h"

namespace {

constexpr uint8_t enterKey = 0x0D;
// The prompt has 31 characters, so it fills this exactly with its terminator.
constexpr int promptSize = 32;

void waitForEnterKey()
{
    for (;;) {
        platform::Registers regs;
        regs.setAh(0x00);
        // BIOS function 00h blocks until a key is pressed and removes it, so other keys are
        // swallowed.
        platform::int86(0x16, regs);
        if (regs.al() == enterKey) return;
    }
}

}  // namespace

void centreText(const char* text, int16_t row, int16_t left, int16_t right)
{
    const int16_t n = static_cast<int16_t>(std::strlen(text));
    // Between 12 and 68, 31 characters start at 12 + 28 - 15 = 25.
    const int16_t column = static_cast<int16_t>(left + (right - left + 1) / 2 - n / 2);
    setCursor(column, row);
    writeString(text);
}

void frameWaitForEnter(int16_t row, int16_t left, int16_t right)
{
    char prompt[promptSize];
    platform::formatText(prompt, sizeof prompt, "%c Depress <ENTER> to continue %c", 181, 198);
    centreText(prompt, row, left, right);
    platform::print("\a");
    hideCursor();
    waitForEnterKey();
    restoreCursor();
}
