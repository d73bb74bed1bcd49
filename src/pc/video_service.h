#pragma once
#include <cstdint>

#include "memory.h"
#include "platform/registers.h"

namespace pc {

// INT 10h, the video service, and the video part of the BIOS data area.
class VideoService {
public:
    VideoService(Memory& memory, uint8_t mode);

    uint16_t handle(platform::Registers& regs);

private:
    Memory& memory_;
};

}  // namespace pc
