#include "keyboard_service.h"

namespace pc {

namespace {
constexpr uint16_t enterKey = 0x1C0D;  // scan code 1Ch, character 0Dh
}

uint16_t KeyboardService::handle(platform::Registers& regs)
{
    if (regs.ah() != 0x00) {
        return 0;
    }
    if (beforeWait_) beforeWait_();
    std::optional<uint8_t> key = keys_.readKey();
    if (!key) {
        // A break key: DOS sees a break, and the wait ends as though Enter
        // had been pressed, so the program reaches its next break test.
        breakKey_();
        regs.ax = enterKey;
        return 0;
    }
    regs.ax = *key == 0x0D ? enterKey : *key;
    return 0;
}

}  // namespace pc
