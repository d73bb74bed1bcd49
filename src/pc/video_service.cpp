/*
 * Seeds the BIOS data area from the mode at construction and answers function 0Fh from those
 * bytes, so a later change to them shows in the answer.
 */
#include "video_service.h"

namespace pc {

namespace {

constexpr uint32_t bdaMode = 0x449;
constexpr uint32_t bdaColumns = 0x44A;
constexpr uint32_t bdaPageSize = 0x44C;
constexpr uint32_t bdaActivePage = 0x462;

}  // namespace

VideoService::VideoService(Memory& memory, uint8_t mode) : memory_(memory)
{
    // Mode 1 gets 40 columns and a 2048-byte page, any other value 80 and 4096.
    const bool narrow = mode == 1;
    memory_.setByte(bdaMode, mode);
    memory_.setWord(bdaColumns, narrow ? 40 : 80);
    memory_.setWord(bdaPageSize, narrow ? 2048 : 4096);
    memory_.setByte(bdaActivePage, 0);
}

uint16_t VideoService::handle(platform::Registers& regs)
{
    if (regs.ah() == 0x0F) {
        regs.setAl(memory_.byte(bdaMode));
        regs.setAh(static_cast<uint8_t>(memory_.word(bdaColumns)));
        regs.setBh(memory_.byte(bdaActivePage));
    }
    return 0;
}

}  // namespace pc
