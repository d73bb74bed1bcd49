/*
 * Asks DOS through INT 21h, function 30h, which returns the major number in AL and the minor in
 * AH.
 */
#include "dos_version.h"

#include "platform/bios.h"

double dosVersion()
{
    platform::Registers regs;
    regs.setAh(0x30);
    platform::int86(0x21, regs);
    return regs.al() + regs.ah() / 100.0;
}
