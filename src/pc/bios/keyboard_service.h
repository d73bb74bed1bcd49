#pragma once
#include <cstdint>
#include <functional>

#include "pc/host/terminal/keyboard.h"
#include "platform/registers.h"

namespace pc {

// INT 16h, the keyboard service.
class KeyboardService {
public:
    // `breakKey` is what a break key does: DOS takes it for Ctrl-Break.
    KeyboardService(KeySource& keys, std::function<void()> breakKey) : keys_(keys), breakKey_(std::move(breakKey)) {}

    uint16_t handle(platform::Registers& regs);

    // Called before every wait, so the screen is up to date while the user looks.
    void setBeforeWait(std::function<void()> hook) { beforeWait_ = std::move(hook); }

private:
    KeySource& keys_;
    std::function<void()> breakKey_;
    std::function<void()> beforeWait_;
};

}  // namespace pc
