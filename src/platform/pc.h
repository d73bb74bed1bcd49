#pragma once
#include <cstdint>
#include <functional>
#include <span>

#include "far_pointer.h"
#include "registers.h"

namespace platform {

// Native code that the machine can call through its vector table: it gets the
// caller's registers and returns the flags word.
using NativeRoutine = std::function<uint16_t(Registers&)>;

// What a PC gives a program: software interrupts, its address space, and room
// for the program's code entry points and static data.
class Pc {
public:
    virtual ~Pc() = default;

    // Raises software interrupt `number` through the vector table.
    virtual uint16_t interrupt(uint8_t number, Registers& regs) = 0;

    // The whole 1 MiB real-mode address space.
    virtual std::span<uint8_t> memory() = 0;

    // Gives a routine of the program an address that a vector can hold.
    virtual FarPtr placeRoutine(NativeRoutine routine) = 0;

    // The program's data segment: where its static buffers live.
    virtual uint16_t dataSegment() const = 0;
};

// The start-up attaches the machine before the program runs; this also resets
// the runtime's own state, as loading the program afresh would.
void attach(Pc& pc);
Pc& attachedPc();

// What a service or memory access does when no PC is attached: throws.
[[noreturn]] void refuseUnattachedAccess();

namespace attachment {
// The attached PC's address space, kept by attach.
inline std::span<uint8_t> memory;
}  // namespace attachment

// Inline, so that a byte's access is an index and no call through the
// machine: the transfer reads and writes every byte of a file this way.
inline std::span<uint8_t> attachedMemory()
{
    if (attachment::memory.empty()) refuseUnattachedAccess();
    return attachment::memory;
}

}  // namespace platform
