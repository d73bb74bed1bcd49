#pragma once
#include <cstdint>
#include <optional>

#include "pc/memory/memory.h"
#include "platform/registers.h"

namespace pc {

// INT 21h 48h and 49h: DOS memory blocks in conventional memory. Each block
// follows its memory control block, one paragraph: byte 0 'M' (more blocks
// follow) or 'Z' (the last), word 1 the owner (0 = free), word 3 the size in
// paragraphs. The chain lives in PC memory, so what a program does to it is
// what the next call finds.
class MemoryArena {
public:
    // The arena: `paragraphs` of memory from `firstSegment`, one free block.
    MemoryArena(Memory& memory, uint16_t firstSegment, uint16_t paragraphs);

    uint16_t allocate(platform::Registers& regs);  // 48h: BX paragraphs
    uint16_t release(platform::Registers& regs);   // 49h: ES the block

    // The 48h calls refused for want of memory.
    int refusedAllocations() const { return refused_; }

private:
    struct ControlBlock {
        uint16_t segment;
        uint8_t kind;
        uint16_t owner;
        uint16_t size;
        uint32_t next() const { return uint32_t{segment} + 1 + size; }
    };

    std::optional<ControlBlock> blockAt(uint16_t segment) const;
    void write(const ControlBlock& block);
    bool mergeFreeNeighbours();
    void claim(ControlBlock block, uint16_t paragraphs);

    Memory& memory_;
    uint16_t firstSegment_;
    uint32_t endSegment_;
    int refused_ = 0;
};

}  // namespace pc
