/*
 * Asks DOS for the default drive through INT 21h function 19h.
 */
#include "current_drive.h"

#include "platform/bios.h"

int currentDrive()
{
    platform::Registers regs;
    regs.setAh(0x19);
    platform::int86(0x21, regs);
    return regs.al();
}
