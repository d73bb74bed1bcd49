#pragma once
#include <cstdint>
#include <functional>

#include "break_state.h"
#include "dos_drives.h"
#include "dos_files.h"
#include "dos_memory.h"
#include "pc/host/terminal/console.h"
#include "pc/memory/memory.h"
#include "platform/pc.h"
#include "platform/registers.h"

namespace pc {

struct DosVersion {
    uint8_t major = 3;
    uint8_t minor = 30;
};

// INT 21h: the DOS services the program calls.
class DosKernel {
public:
    DosKernel(platform::Pc& machine, Memory& memory, Console& console, DosDrives& drives, BreakState& breaks,
              DosVersion version, MemoryArena& arena, DosFiles& files);

    uint16_t handle(platform::Registers& regs);

    // DOS's own Ctrl-C exit, where vector 23h points until a program sets it.
    uint16_t defaultBreakExit(platform::Registers& regs);

    // Called before anything reaches the console, so a screen can be shown first.
    void setBeforeConsoleOutput(std::function<void()> hook) { beforeConsoleOutput_ = std::move(hook); }

    // Called with the status where the program ends, its files closed, before
    // the ProgramExit that unwinds it; a hook that does not return spares
    // that unwinding.
    void setAtExit(std::function<void(int status)> hook) { atExit_ = std::move(hook); }

private:
    uint16_t dispatch(platform::Registers& regs);
    uint16_t getCurrentDirectory(platform::Registers& regs);
    uint16_t writeHandle(platform::Registers& regs);
    [[noreturn]] void terminate(int status);

    platform::Pc& machine_;
    Memory& memory_;
    Console& console_;
    DosDrives& drives_;
    BreakState& breaks_;
    DosVersion version_;
    MemoryArena& arena_;
    DosFiles& files_;
    std::function<void()> beforeConsoleOutput_;
    std::function<void(int status)> atExit_;
};

}  // namespace pc
