/*
 * Carries the program's interrupts and far-pointer accesses to the attached PC, and hands out its
 * data segment by a rising offset. Reservations are not freed one by one: after resetDataSegment
 * the same offsets are handed out again, so far pointers kept from before must be dropped with it.
 */
#include "bios.h"

#include <stdexcept>

#include "pc.h"
#include "runtime_state.h"

namespace platform {

namespace {

constexpr uint32_t dataSegmentSize = 0x10000;
uint32_t dataUsed = 0;

}  // namespace

uint16_t int86(uint8_t number, Registers& regs) { return attachedPc().interrupt(number, regs); }

// A word at offset FFFFh takes its high byte from offset 0 of the same segment.
uint16_t peekWord(FarPtr at)
{
    FarPtr high{at.segment, static_cast<uint16_t>(at.offset + 1)};
    return static_cast<uint16_t>(peekByte(at) | (peekByte(high) << 8));
}

void pokeWord(FarPtr at, uint16_t value)
{
    FarPtr high{at.segment, static_cast<uint16_t>(at.offset + 1)};
    pokeByte(at, static_cast<uint8_t>(value));
    pokeByte(high, static_cast<uint8_t>(value >> 8));
}

std::span<uint8_t> farSpan(FarPtr at, uint32_t length)
{
    std::span<uint8_t> memory = attachedMemory();
    // Summed in 64 bits, as a large length would wrap in 32. From FFFF0h a run of 16 bytes just
    // fits; 17 throws.
    if (at.linear() + uint64_t{length} > memory.size()) {
        throw std::out_of_range("far pointer run wraps past 1 MiB");
    }
    return memory.subspan(at.linear(), length);
}

FarPtr programData(uint16_t bytes)
{
    // Word-aligned, as a compiler lays out static data.
    uint32_t start = (dataUsed + 1) & ~uint32_t{1};
    // With 5 bytes used, a request for 4 starts at 6 and leaves 10 used.
    if (start + bytes > dataSegmentSize) {
        throw std::length_error("program data segment is full");
    }
    dataUsed = start + bytes;
    return FarPtr{attachedPc().dataSegment(), static_cast<uint16_t>(start)};
}

FarPtr interruptEntry(void (*routine)(), uint16_t stackBytes)
{
    programData(stackBytes);
    return attachedPc().placeRoutine([routine](Registers& regs) -> uint16_t {
        const Registers saved = regs;
        routine();
        regs = saved;
        return 0;
    });
}

void resetDataSegment() { dataUsed = 0; }

}  // namespace platform
