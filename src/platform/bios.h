#pragma once
#include <cstdint>
#include <span>

#include "far_pointer.h"
#include "pc.h"
#include "registers.h"

namespace platform {

// Raises a software interrupt with the given registers; returns the flags word.
uint16_t int86(uint8_t number, Registers& regs);

inline uint8_t peekByte(FarPtr at) { return attachedMemory()[at.linear()]; }
inline void pokeByte(FarPtr at, uint8_t value) { attachedMemory()[at.linear()] = value; }
uint16_t peekWord(FarPtr at);
void pokeWord(FarPtr at, uint16_t value);

// Direct access to `length` bytes of PC memory from `at`, as a far pointer
// gives it; the run may not wrap past the end of the address space.
std::span<uint8_t> farSpan(FarPtr at, uint32_t length);

// Reserves `bytes` of the program's data segment, for the life of the run.
FarPtr programData(uint16_t bytes);

// Gives `routine` an entry point that a vector can hold. The entry switches
// to a private stack of `stackBytes` and returns to its caller with every
// register and flag as they were.
FarPtr interruptEntry(void (*routine)(), uint16_t stackBytes);

}  // namespace platform
