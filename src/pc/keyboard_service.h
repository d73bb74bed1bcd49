#pragma once
#include <cstdint>
#include <functional>

#include "break_state.h"
#include "keyboard.h"
#include "platform/registers.h"

namespace pc {

// INT 16h, the keyboard service.
class KeyboardService {
public:
    KeyboardService(KeySource& keys, BreakState& breaks) : keys_(keys), breaks_(breaks) {}

    uint16_t handle(platform::Registers& regs);

    // Called before every wait, so the screen is up to date while the user looks.
    void setBeforeWait(std::function<void()> hook) { beforeWait_ = std::move(hook); }

private:
    KeySource& keys_;
    BreakState& breaks_;
    std::function<void()> beforeWait_;
};

}  // namespace pc
