/*
 * Prompts with a bell, then reads keys through INT 16h until ENTER arrives.
 */
#include "wait_for_enter.h"

#include "platform/bios.h"
#include "platform/runtime.h"

namespace {
constexpr uint8_t enterKey = 0x0D;
}

void waitForEnter()
{
    platform::print("\nDepress <ENTER> to continue. \a");
    for (;;) {
        platform::Registers regs;
        // Function 00h waits for a key and removes it, so other keys are dropped.
        regs.setAh(0x00);
        platform::int86(0x16, regs);
        if (regs.al() == enterKey) break;
    }
    platform::print("\n\n");
}
