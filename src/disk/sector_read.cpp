#include "sector_read.h"

#include "platform/bios.h"

namespace {
constexpr int maximumAttempts = 4;
}

int readSectors(int track, int firstSector, platform::FarPtr buffer, int drive, int count)
{
    platform::Registers regs;
    for (int attempt = 1;; ++attempt) {
        regs.setAh(0x02);
        regs.setAl(static_cast<uint8_t>(count));
        regs.setCh(static_cast<uint8_t>(track));
        regs.setCl(static_cast<uint8_t>(firstSector));
        regs.setDh(0);
        regs.setDl(static_cast<uint8_t>(drive));
        regs.es = buffer.segment;
        regs.bx = buffer.offset;
        if (!platform::carrySet(platform::int86(0x13, regs))) {
            return 0;
        }
        if (attempt == maximumAttempts) {
            return regs.ah();
        }
        // Reset with the registers as the failed read left them: DL still
        // names the drive. Its result tells nothing the next read won't.
        regs.setAh(0x00);
        platform::int86(0x13, regs);
    }
}

int isEven(int value) { return (value & 1) == 0 ? 1 : 0; }
