#include "drive_parameters.h"

#include "platform/bios.h"

int driveTracks(int drive)
{
    platform::Registers regs;
    regs.setAh(0x08);
    regs.setDl(static_cast<uint8_t>(drive));
    if (platform::carrySet(platform::int86(0x13, regs))) return 0;
    // CL bits 6-7 are bits 8-9 of the highest cylinder.
    const int highestCylinder = ((regs.cl() & 0xC0) << 2) | regs.ch();
    return highestCylinder + 1;
}
