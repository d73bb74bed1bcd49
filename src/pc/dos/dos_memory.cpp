#include "dos_memory.h"

#include <algorithm>

#include "dos_errors.h"

namespace pc {

namespace {

constexpr uint8_t moreBlocks = 'M';
constexpr uint8_t lastBlock = 'Z';
constexpr uint16_t freeOwner = 0;
// The program's PSP: DOS marks the blocks it hands out with their owner.
constexpr uint16_t programOwner = 0x0FF0;
constexpr uint32_t paragraphBytes = 16;

uint32_t linear(uint32_t segment) { return segment * paragraphBytes; }

}  // namespace

MemoryArena::MemoryArena(Memory& memory, uint16_t firstSegment, uint16_t paragraphs)
    : memory_(memory), firstSegment_(firstSegment), endSegment_(uint32_t{firstSegment} + paragraphs)
{
    write(ControlBlock{firstSegment_, lastBlock, freeOwner, static_cast<uint16_t>(paragraphs - 1)});
}

// A block whose header or size does not fit the arena means the chain was
// overwritten; DOS then refuses every memory call.
std::optional<MemoryArena::ControlBlock> MemoryArena::blockAt(uint16_t segment) const
{
    const uint32_t at = linear(segment);
    ControlBlock block{segment, memory_.byte(at), memory_.word(at + 1), memory_.word(at + 3)};
    const bool fits =
        block.kind == lastBlock ? block.next() <= endSegment_ : block.kind == moreBlocks && block.next() < endSegment_;
    if (!fits) return std::nullopt;
    return block;
}

void MemoryArena::write(const ControlBlock& block)
{
    const uint32_t at = linear(block.segment);
    memory_.setByte(at, block.kind);
    memory_.setWord(at + 1, block.owner);
    memory_.setWord(at + 3, block.size);
}

// Joins each run of free blocks into one, as DOS does before it searches.
bool MemoryArena::mergeFreeNeighbours()
{
    for (uint16_t segment = firstSegment_;;) {
        std::optional<ControlBlock> block = blockAt(segment);
        if (!block) return false;
        if (block->kind == lastBlock) return true;
        std::optional<ControlBlock> following = blockAt(static_cast<uint16_t>(block->next()));
        if (!following) return false;
        if (block->owner == freeOwner && following->owner == freeOwner) {
            block->size = static_cast<uint16_t>(block->size + 1 + following->size);
            block->kind = following->kind;
            write(*block);
        } else {
            segment = following->segment;
        }
    }
}

// Gives the front of a free block to the program; the rest stays free
// behind a control block of its own. New blocks are zero-filled, so no
// earlier contents can reach a file.
void MemoryArena::claim(ControlBlock block, uint16_t paragraphs)
{
    if (block.size > paragraphs) {
        write(ControlBlock{static_cast<uint16_t>(block.segment + 1 + paragraphs), block.kind, freeOwner,
                           static_cast<uint16_t>(block.size - paragraphs - 1)});
        block.kind = moreBlocks;
        block.size = paragraphs;
    }
    block.owner = programOwner;
    write(block);
    memory_.fill(linear(block.segment + 1u), paragraphs * paragraphBytes, 0);
}

uint16_t MemoryArena::allocate(platform::Registers& regs)
{
    const uint16_t wanted = regs.bx;
    if (!mergeFreeNeighbours()) return dos_error::fail(regs, dos_error::arenaDestroyed);
    uint16_t largest = 0;
    for (std::optional<ControlBlock> block = blockAt(firstSegment_); block;
         block = blockAt(static_cast<uint16_t>(block->next()))) {
        if (block->owner == freeOwner) {
            if (block->size >= wanted) {
                claim(*block, wanted);
                regs.ax = static_cast<uint16_t>(block->segment + 1);
                return 0;
            }
            largest = std::max(largest, block->size);
        }
        if (block->kind == lastBlock) break;
    }
    regs.bx = largest;
    ++refused_;
    return dos_error::fail(regs, dos_error::insufficientMemory);
}

uint16_t MemoryArena::release(platform::Registers& regs)
{
    const uint32_t header = uint32_t{regs.es} - 1;
    for (std::optional<ControlBlock> block = blockAt(firstSegment_); block;
         block = blockAt(static_cast<uint16_t>(block->next()))) {
        if (block->segment == header && block->owner != freeOwner) {
            block->owner = freeOwner;
            write(*block);
            mergeFreeNeighbours();
            return 0;
        }
        if (block->kind == lastBlock) break;
    }
    return dos_error::fail(regs, dos_error::invalidBlock);
}

}  // namespace pc
